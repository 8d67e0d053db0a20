// The document kept in the browser's storage (IndexedDB), so that a reload or a closed
// tab loses nothing: the opened file's bytes once per document ("file"), and the
// document's state without them, replaced by each save ("state"); both carry the
// document's token, so that a state is never restored onto another document's file.
const kDatabase = 'fontblock-studio';
const kStore = 'documents';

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
      const requests = work(tx.objectStore(kStore));
      tx.oncomplete = () =>
        resolve(Array.isArray(requests) ? requests.map((r) => r.result) : requests.result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}

// {file, state, token, fileName, savedAt} of the document saved last, or undefined.
export async function loadSaved() {
  const [file, state] = await transaction('readonly',
    (store) => [store.get('file'), store.get('state')]);
  if (!file || !state || file.token !== state.token) return undefined;
  return {file: file.bytes, state: state.bytes, token: state.token, fileName: state.fileName,
    savedAt: state.savedAt};
}

// Saves the state of document `token`, and its file when `fileBytes` is given (the
// first save of a document), in one transaction.
export function save({token, fileName, fileBytes, stateBytes}) {
  return transaction('readwrite', (store) => {
    if (fileBytes) store.put({token, bytes: fileBytes}, 'file');
    return store.put({token, fileName, bytes: stateBytes, savedAt: Date.now()}, 'state');
  });
}

// Saves at most once per `delay` ms, the last document given; `saved` is called after
// each save with its error (or null) and what was saved.
export function saver(delay, saved) {
  let timer = null;
  let pending = null;
  let running = Promise.resolve();
  const flush = () => {
    timer = null;
    const document = pending();
    running = running.then(() => save(document))
      .then(() => saved(null, document), (error) => saved(error, document));
  };
  return {
    // `take` gives what save takes when the save runs, so that the latest state is kept.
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
