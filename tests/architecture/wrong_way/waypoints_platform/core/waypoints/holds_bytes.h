#pragma once

// The waypoint list declared over the platform's files.
#include "platform/input_file.h"
