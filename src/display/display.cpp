#include "display/display.h"

Display* display = nullptr;
PlatformConfig platform_config;
