/*
 * Holds the one settings object, which starts with its type's defaults.
 */
#include "machine/run_settings.h"

MachineSettings machine_settings;
