/*
 * Defines the run's shared globals; display starts null, the settings at their defaults.
 */
#include "platform/display.h"

Display* display = nullptr;
PlatformConfig platform_config;
