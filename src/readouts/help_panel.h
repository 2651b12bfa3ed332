// Five lines on the rule and the readout, rows 18 to 22 from column 2.
#pragma once

void show_help();
void hide_help();
