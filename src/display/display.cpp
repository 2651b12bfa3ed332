/*
 * Defines the one display pointer that the program's sources share.
 */
#include "display/display.h"

Display* display = nullptr;
