#pragma once
// The work of one engine run inside the worker process: a validation or a
// text tool over the request's text.

#include "engine/worker/WorkerProtocol.h"

namespace WorkerTask {

WorkerResponse Run(const WorkerRequest& request);

} // namespace WorkerTask
