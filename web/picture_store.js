'use strict';
// The pictures a person added, kept in the browser's IndexedDB for the next visit. The
// browser may refuse the store (private windows, storage turned off) or run out of room:
// every call then rejects with an Error whose message says so in plain words, and the
// page goes on with what it holds in memory.

const pictureStore = (() => {
  const storeName = 'pictures';
  let opening = null;

  function plainError(error) {
    if (error && error.name === 'QuotaExceededError') return new Error("the browser's storage for this page is full");
    const reason = error && error.message ? error.message : String(error);
    return new Error(`the browser refuses to store pictures (${reason})`);
  }

  function open() {
    if (!opening) {
      opening = new Promise((resolve, reject) => {
        const request = indexedDB.open('velmo', 1);
        request.onupgradeneeded = () => request.result.createObjectStore(storeName);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('another tab holds an older store open'));
      }).catch(error => { opening = null; throw plainError(error); });
    }
    return opening;
  }

  // Runs `work` on the store in one transaction; its request's result once committed.
  async function transaction(mode, work) {
    const database = await open();
    return new Promise((resolve, reject) => {
      let result;
      try {
        const step = database.transaction(storeName, mode);
        const request = work(step.objectStore(storeName));
        request.onsuccess = () => { result = request.result; };
        step.oncomplete = () => resolve(result);
        step.onabort = step.onerror = () => reject(plainError(step.error || request.error));
      } catch (error) {
        reject(plainError(error));
      }
    });
  }

  return {
    // [{ name, bytes }] of every kept picture.
    all: () => transaction('readonly', store => store.getAll()),
    put: (name, bytes) => transaction('readwrite', store => store.put({ name, bytes }, name)),
    remove: name => transaction('readwrite', store => store.delete(name)),
  };
})();
