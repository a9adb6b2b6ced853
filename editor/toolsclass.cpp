/*
 * Default construction and destruction suffice because the members set up and release themselves.
 */
#include "editor/toolsclass.h"

toolsclass::toolsclass() = default;

toolsclass::~toolsclass() = default;
