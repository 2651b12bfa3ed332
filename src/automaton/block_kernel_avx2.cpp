// The block kernel for processors with AVX2: sixteen lanes. This file alone
// is built with -mavx2; block_kernel.cpp calls it only where the processor has it.
#include "automaton/block_kernel.h"

#define VORLIX_LANES 16
#include "automaton/block_kernel_body.h"

namespace {

// Each leaves the upper halves of the vector registers clear, whichever way
// it returns: SSE code after it (the portable kernel, the C library, the rest
// of the program) would otherwise run several times slower.
BlockTally run_clean(const BlockField& field, int x, int y, int count) {
    const BlockTally tally = run_block(field, x, y, count);
    _mm256_zeroupper();
    return tally;
}
bool take_states_clean(const std::int16_t* current, std::uint8_t* bytes, int n, int modulus) {
    const bool in_range = take_states(current, bytes, n, modulus);
    _mm256_zeroupper();
    return in_range;
}
bool copy_rows_clean(const std::int16_t* next, std::int16_t* current, std::uint8_t* bytes, int n, int modulus) {
    const bool in_range = copy_rows(next, current, bytes, n, modulus);
    _mm256_zeroupper();
    return in_range;
}

}  // namespace

extern const BlockKernel avx2_block_kernel;
const BlockKernel avx2_block_kernel{"avx2", run_clean, take_states_clean, copy_rows_clean};
