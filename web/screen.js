'use strict';
// The emulated screen on the page. The module hands over each new picture as palette
// indices with a palette of RGBA words: one table look-up a pixel fills a reused
// ImageData. Each picture size met (the shell's, a graphics mode's) has a canvas of its
// own, so that changing modes resizes nothing. A canvas fills the 4:3 area of the room it
// has as the window display does: the picture repeated in whole multiples, the browser's
// filter stretching that over the rest; with ?integer, the largest whole multiple only.

const screen = (() => {
  const room = document.getElementById('screen');
  const wholeMultiplesOnly = new URLSearchParams(location.search).has('integer');
  const views = new Map();  // "WIDTHxHEIGHT" -> the canvas and pixels of that size
  let shown = null;
  // The room's size in CSS pixels, as last measured (measuring it for every picture would
  // make the browser lay out the page), and how many times it was measured.
  let roomWidth = 0, roomHeight = 0, measured = 0;

  function viewOf(width, height) {
    const size = `${width}x${height}`;
    if (!views.has(size)) {
      const canvas = document.createElement('canvas');
      canvas.hidden = true;
      room.append(canvas);
      const image = new ImageData(width, height);
      views.set(size, { width, height, canvas, context: canvas.getContext('2d'), image,
        words: new Uint32Array(image.data.buffer), source: null, fitted: -1 });
    }
    return views.get(size);
  }

  // The rectangle, in device pixels, that a picture `width` wide takes in the room.
  function area(width) {
    const ratio = window.devicePixelRatio || 1;
    const across = Math.floor(roomWidth * ratio), down = Math.floor(roomHeight * ratio);
    const baseWidth = width, baseHeight = Math.round(width * 3 / 4);
    const factor = Math.min(Math.floor(across / baseWidth), Math.floor(down / baseHeight));
    let areaWidth, areaHeight;
    if (wholeMultiplesOnly && factor >= 1) {
      areaWidth = baseWidth * factor;
      areaHeight = baseHeight * factor;
    } else if (across * 3 <= down * 4) {
      areaWidth = across;
      areaHeight = Math.floor(across * 3 / 4);
    } else {
      areaHeight = down;
      areaWidth = Math.floor(down * 4 / 3);
    }
    return { width: Math.max(areaWidth, 1), height: Math.max(areaHeight, 1), ratio };
  }

  // Sizes a view's canvas for the room: its pixels a whole multiple of the picture's across
  // and down (or the area itself with ?integer), its size on the page the area.
  function fit(view) {
    if (view.fitted === measured) return;
    view.fitted = measured;
    const { width, height, ratio } = area(view.width);
    const across = wholeMultiplesOnly ? width : view.width * Math.max(1, Math.floor(width / view.width));
    const down = wholeMultiplesOnly ? height : view.height * Math.max(1, Math.floor(height / view.height));
    if (view.canvas.width !== across || view.canvas.height !== down) {
      view.canvas.width = across;
      view.canvas.height = down;
    }
    view.canvas.classList.toggle('whole', wholeMultiplesOnly);
    view.canvas.style.width = `${width / ratio}px`;
    view.canvas.style.height = `${height / ratio}px`;
  }

  // A canvas of the picture's own size takes the picture directly; a larger one is drawn
  // from it, each pixel repeated.
  function draw(view) {
    const { canvas, context, image } = view;
    if (canvas.width === view.width && canvas.height === view.height) {
      context.putImageData(image, 0, 0);
      return;
    }
    if (!view.source) {
      view.source = document.createElement('canvas');
      view.source.width = view.width;
      view.source.height = view.height;
    }
    view.source.getContext('2d').putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(view.source, 0, 0, canvas.width, canvas.height);
  }

  function measureRoom() {
    roomWidth = room.clientWidth;
    roomHeight = room.clientHeight;
    measured += 1;
    if (!shown) return;
    fit(shown);
    draw(shown);
  }

  // Shows `indices` (width x height) through `palette`; the milliseconds it took. A screen
  // of no pixels (no mode set yet) leaves the last picture.
  function show(indices, width, height, palette) {
    const start = performance.now();
    if (width <= 0 || height <= 0) return 0;
    const view = viewOf(width, height);
    const words = view.words;
    for (let i = 0; i < words.length; ++i) words[i] = palette[indices[i]];
    fit(view);
    draw(view);
    if (shown !== view) {
      if (shown) shown.canvas.hidden = true;
      view.canvas.hidden = false;
      shown = view;
    }
    return performance.now() - start;
  }

  window.addEventListener('resize', measureRoom);
  new ResizeObserver(measureRoom).observe(room);
  measureRoom();
  return {
    room, show,
    fit: measureRoom,
    canvas: () => shown && shown.canvas,  // the canvas shown
    pixels: () => shown && shown.image,   // the picture shown, as RGBA
    // The size of the canvas shown and of the 4:3 area it has on the page, in CSS pixels.
    placement: () => {
      const { width, height, ratio } = area(shown ? shown.width : 640);
      const box = shown ? shown.canvas.getBoundingClientRect() : { width: 0, height: 0 };
      return { shown: { width: box.width, height: box.height }, area: { width: width / ratio, height: height / ratio } };
    },
  };
})();
