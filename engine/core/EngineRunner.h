#pragma once
// One run of a job (ZOVRunJob): gathers the job's text, asks what the run
// needs to ask, has the worker process do the work within the time limit,
// and turns its answer into a new result handle.

namespace EngineRunner {

// A new result handle, or a RunFailure.
int Run(void* owner, int configuration, int job);

} // namespace EngineRunner
