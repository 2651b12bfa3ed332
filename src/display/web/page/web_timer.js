// The page's sleeps: a dedicated worker's timers keep their time when the
// page's tab is hidden, where the page's own are slowed to once a second.
onmessage = (e) => setTimeout(() => postMessage(e.data.id), e.data.ms);
