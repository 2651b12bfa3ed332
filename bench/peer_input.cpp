// The peer simulator's side of the whole-run benchmark (Golly's bgolly with a
// rule table): the program's own rule written as a rule table, its own start
// pattern as RLE on a torus of the grid's size, and a check that the peer's
// last generation is the program's.
//
//   vorlix_peer_input write STATES SIZE FOLDER
//       writes FOLDER/VorlixCyclicSTATES.rule and FOLDER/start-SIZE.rle
//   vorlix_peer_input check STATES CYCLES SIZE FILE.rle
//       exit 0 when FILE holds the grid the program has after CYCLES - 1 sweeps
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/grid.h"
#include "automaton/sweep.h"
#include "platform/console.h"
#include "display/display.h"
#include "display/headless_display.h"
#include "app/run_start.h"
#include "run/entry.h"
#include "run/shared_state.h"

namespace {

std::unique_ptr<Display> headless;

// The program's start on the headless display with the words STATES CYCLES SIZE.
void start_program(const std::string& states, const std::string& cycles, const std::string& size) {
    headless = make_headless_display(nullptr);
    start_run(MachineSettings{}, headless.get());
    select_display();
    const char* const words[] = {states.c_str(), cycles.c_str(), size.c_str()};
    read_parameters(words);
    init_grids();
}

// RLE's letters for states 1 to 24; 0 is '.'.
char rle_letter(int state) { return state == 0 ? '.' : static_cast<char>('A' + state - 1); }

std::string rule_name() { return "VorlixCyclic" + std::to_string(state_modulus()); }

// The rule as the sweep applies it: a cell takes its target, the next state
// as remainder_by computes it, when any side neighbour holds it. permute
// covers every order of the four neighbours.
void write_rule(const std::string& path) {
    const int m = state_modulus();
    std::ofstream out(path);
    out << "@RULE " << rule_name() << "\n@TABLE\nn_states:" << m << "\nneighborhood:vonNeumann\nsymmetries:permute\n";
    for (const char* v : {"a", "b", "c"}) {
        out << "var " << v << "={";
        for (int s = 0; s < m; ++s) out << (s > 0 ? "," : "") << s;
        out << "}\n";
    }
    for (int s = 0; s < m; ++s) {
        const int target = remainder_by(s + 1, m);
        out << s << "," << target << ",a,b,c," << target << "\n";
    }
}

void write_pattern(const std::string& path) {
    const int n = grid_size;
    std::ostringstream body;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n;) {
            int run = 1;
            while (x + run < n && current_grid[x + run][y] == current_grid[x][y]) ++run;
            if (run > 1) body << run;
            body << rle_letter(current_grid[x][y]);
            x += run;
        }
        body << (y + 1 < n ? "$" : "!");
    }
    std::ofstream out(path);
    out << "x = " << n << ", y = " << n << ", rule = " << rule_name() << ":T" << n << "," << n << "\n";
    const std::string text = body.str();
    for (std::size_t i = 0; i < text.size(); i += 70) out << text.substr(i, 70) << "\n";
}

// The states of an RLE file of the full n x n grid, [y][x]; empty when it is
// not one (the peer writes the bounding box of the cells that are not 0).
std::vector<std::vector<int>> read_pattern(const std::string& path, int n) {
    std::ifstream in(path);
    std::string line, body;
    int width = -1, height = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == 'x') {
            std::sscanf(line.c_str(), "x = %d, y = %d", &width, &height);
            continue;
        }
        body += line;
    }
    if (width != n || height != n) return {};
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
    int x = 0, y = 0, run = 0;
    for (const char c : body) {
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
            continue;
        }
        const int count = run > 0 ? run : 1;
        run = 0;
        if (c == '!') break;
        if (c == '$') {
            y += count;
            x = 0;
            continue;
        }
        const int state = c == '.' || c == 'b' ? 0 : (c >= 'A' && c <= 'X' ? c - 'A' + 1 : (c == 'o' ? 1 : -1));
        if (state < 0 || y >= n || x + count > n) return {};
        for (int k = 0; k < count; ++k) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x++)] = state;
    }
    return rows;
}

int usage() {
    std::fprintf(stderr, "usage: vorlix_peer_input write STATES SIZE FOLDER | check STATES CYCLES SIZE FILE.rle\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "write") {
        start_program(args[1], "2", args[2]);
        if (state_modulus() > 24 || grid_size < 1) {
            std::fprintf(stderr, "vorlix_peer_input: states 1 to 24 and a size of 1 or more only\n");
            return 2;
        }
        write_rule(args[3] + "/" + rule_name() + ".rule");
        write_pattern(args[3] + "/start-" + std::to_string(grid_size) + ".rle");
        return 0;
    }
    if (args.size() == 5 && args[0] == "check") {
        start_program(args[1], args[2], args[3]);
        for (;;) {
            ++cycle_count;
            if (cycle_count >= num_cycles) break;
            sweep_grid();
            copy_back();
        }
        const auto peer = read_pattern(args[4], grid_size);
        if (peer.empty()) {
            std::fprintf(stderr, "vorlix_peer_input: %s is not a full %d x %d grid\n", args[4].c_str(), grid_size, grid_size);
            return 1;
        }
        for (int y = 0; y < grid_size; ++y)
            for (int x = 0; x < grid_size; ++x)
                if (peer[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != current_grid[x][y]) {
                    std::fprintf(stderr, "vorlix_peer_input: cell (%d, %d) is %d there, %d here\n", x, y,
                                 peer[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], current_grid[x][y]);
                    return 1;
                }
        return 0;
    }
    return usage();
}
