// The document kept in the browser's storage (IndexedDB), so that a reload or a closed
// tab loses nothing: one record, replaced by each save.
const kDatabase = 'fontblock-studio';
const kStore = 'documents';
const kKey = 'current';

function database() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function transaction(mode, work) {
  const db = await database();
  try {
    return await new Promise((resolve, reject) => {
      const tx = db.transaction(kStore, mode);
      const result = work(tx.objectStore(kStore));
      tx.oncomplete = () => resolve(result.result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}

// {bytes, fileName, savedAt} or undefined.
export function loadSaved() {
  return transaction('readonly', (store) => store.get(kKey));
}

export function save(bytes, fileName) {
  return transaction('readwrite', (store) =>
    store.put({bytes, fileName, savedAt: Date.now()}, kKey));
}

// Saves at most once per `delay` ms, the last document given; `saved` is called after
// each save with its error or null.
export function saver(delay, saved) {
  let timer = null;
  let pending = null;
  let running = Promise.resolve();
  const flush = () => {
    timer = null;
    const {bytes, fileName} = pending();
    running = running.then(() => save(bytes, fileName)).then(() => saved(null), saved);
  };
  return {
    // `take` gives {bytes, fileName} when the save runs, so that the latest state is kept.
    schedule(take) {
      pending = take;
      if (!timer) timer = setTimeout(flush, delay);
    },
    // Resolves once every scheduled save is done.
    async settle() {
      if (timer) {
        clearTimeout(timer);
        flush();
      }
      await running;
    },
  };
}
