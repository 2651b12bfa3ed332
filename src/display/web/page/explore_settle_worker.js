// Explore mode's settle search, off the page's thread as the window's is off
// its own: an instance of the page's module on a board of its own, computed
// to the end; the words go back to the page. The page ends the worker when
// the board takes another course.
'use strict';
onmessage = async (e) => {
  const { module, width, height, states, seed } = e.data;
  importScripts('vorlix-explore.js');
  const M = await createVorlixExplore({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
  postMessage({ width, height, states, seed, words: M.UTF8ToString(M._explore_page_settle_search(width, height, states, seed)) });
};
