// What the command line asks the writers for; each writer reads its own part.
#pragma once

#include <string>
#include <vector>

// What a GIF frame shows: the whole screen, the grid's square as it stands
// (text over it included), or the cells alone in their states' colours.
enum class GifArea { screen, grid, cells };

struct OutputSettings {
    std::string screenshot;      // PNG written at the end of the run; empty for none
    std::string record;          // session file written at the end of the program; empty for none
    std::string gif;             // animated GIF of the run; empty for none
    int gif_fps = 25;
    GifArea gif_area = GifArea::screen;
    bool gif_area_given = false;  // the loop GIF's area is the cells unless given
    int gif_scale = 1;           // every frame enlarged by this whole factor
    std::string report;          // the settle report: a file, "-" for standard output; empty for none
    bool report_json = false;    // the report as one JSON object
    std::string stats;           // CSV of statistics a cycle; empty for none
    std::string loop_gif;        // GIF of one period of the settled run; empty for none
    bool outcome_line = false;   // a window's title or a page's bar shows when the run settles
    bool stats_rows = false;     // the statistics a cycle handed to a display (the page's chart)
    std::vector<std::string> words;  // the positional words, as a session holds them
};

// An output writer: subscribes to the capture point for a run (after its
// start) when the settings ask for its output.
using OutputWriter = void (*)(const OutputSettings& settings);
