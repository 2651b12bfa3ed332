// Both pages' WebAssembly modules are served gzip'd (NAME.wasmz: a third of
// the size), under a name no server maps to a Content-Encoding, and
// decompressed here as they arrive. A server that decompressed one anyway
// hands over the plain module: the first bytes say which.
'use strict';

// Whether this browser can unpack the modules.
window.vorlixCanDecompress = () => typeof DecompressionStream === 'function';

// Whether this browser runs WebAssembly with 128-bit vectors, which both
// modules use: a function returning a v128 constant validates.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253,
  15, 253, 98, 11]);
window.vorlixCanRunVectors = () =>
  typeof WebAssembly === 'object' && typeof WebAssembly.validate === 'function' && WebAssembly.validate(SIMD_PROBE);

// The module at NAME, compiled.
window.vorlixCompile = async (name) => {
  const response = await fetch(name);
  if (!response.ok || !response.body) throw new Error(`${name} could not be loaded (HTTP ${response.status})`);
  // The first four bytes, the chunks they came in kept for the stream.
  const reader = response.body.getReader();
  const head = [];
  let length = 0;
  while (length < 4) {
    const { done, value } = await reader.read();
    if (done) break;
    head.push(value);
    length += value.length;
  }
  const first = new Uint8Array(length);
  head.reduce((at, chunk) => (first.set(chunk, at), at + chunk.length), 0);
  const whole = new ReadableStream({
    start(controller) {
      for (const chunk of head) controller.enqueue(chunk);
    },
    async pull(controller) {
      const { done, value } = await reader.read();
      if (done) controller.close();
      else controller.enqueue(value);
    },
    cancel(reason) {
      return reader.cancel(reason);
    },
  });
  let plain;
  if (first[0] === 0x1f && first[1] === 0x8b) plain = whole.pipeThrough(new DecompressionStream('gzip'));
  else if (first[0] === 0 && first[1] === 0x61 && first[2] === 0x73 && first[3] === 0x6d) plain = whole;
  else {
    reader.cancel();
    throw new Error(`${name} is neither a WebAssembly module nor a gzip'd one`);
  }
  const wasm = new Response(plain, { headers: { 'Content-Type': 'application/wasm' } });
  if (typeof WebAssembly.compileStreaming === 'function') return WebAssembly.compileStreaming(wasm);
  return WebAssembly.compile(await wasm.arrayBuffer());
};
