#pragma once

// JumpLanding shares its file pair with JumpWarning: the two markers differ only in where they stand.
#include <track/JumpWarning.h>
