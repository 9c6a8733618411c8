// Right-to-left text for hexfill's browser build, drawn by the browser itself: its text engine shapes
// Arabic and orders mixed runs (numbers, Latin words) the way the desktop's HarfBuzz does, at the cost
// of a few hundred bytes here instead of a shaper compiled in. A label is drawn white on a 2D canvas
// in the game's own packed font and handed back as one byte of coverage a pixel.
mergeInto(LibraryManager.library, {
  $hexfillText: {
    canvas: null,
    faces: {},  // family -> FontFace, or 'none' when its file is not packed
    face: function(family) {
      var faces = hexfillText.faces;
      if (!(family in faces)) {
        faces[family] = 'none';
        try {
          var bytes = FS.readFile('/fonts/' + family + '.ttf');
          var face = new FontFace(family, bytes);
          document.fonts.add(face);
          faces[family] = face;
          // The label is drawn on the first frame after the font is ready.
          face.load().then(function() { Module['_hexfill_web_text_fonts_loaded'](); },
                           function() { faces[family] = 'none'; });
        } catch (e) {
          console.log('hexfill: font ' + family + ' is not packed: ' + e);
        }
      }
      return faces[family];
    },
  },
  // Draws `text` right to left at `pixelSize` pixels, wrapped at `wrapWidth` when that is positive,
  // each line aligned by `align` (0 left, 1 centre, 2 right). Answers a malloc'd block of width x
  // height coverage bytes with the size in size[0], size[1]; 0 with size[0] = -1 while the font is
  // still loading, and 0 with size[0] = 0 when there is nothing to draw.
  hexfill_text_render_rtl__deps: ['$hexfillText', 'malloc'],
  hexfill_text_render_rtl: function(text, family, pixelSize, wrapWidth, align, size) {
    var s = UTF8ToString(text), f = UTF8ToString(family);
    HEAP32[size >> 2] = 0;
    HEAP32[(size >> 2) + 1] = 0;
    var face = hexfillText.face(f);
    if (face !== 'none' && face.status !== 'loaded') {
      HEAP32[size >> 2] = -1;
      return 0;
    }
    var canvas = hexfillText.canvas || (hexfillText.canvas = document.createElement('canvas'));
    var ctx = canvas.getContext('2d', {willReadFrequently: true});
    var font = pixelSize + 'px "' + f + '", sans-serif';
    ctx.font = font;
    ctx.direction = 'rtl';
    var lines = [];
    s.split('\n').forEach(function(paragraph) {
      if (wrapWidth <= 0) { lines.push(paragraph); return; }
      var line = '';
      paragraph.split(' ').forEach(function(word) {
        var longer = line ? line + ' ' + word : word;
        if (line && ctx.measureText(longer).width > wrapWidth) { lines.push(line); line = word; }
        else line = longer;
      });
      lines.push(line);
    });
    var metrics = ctx.measureText(s);
    var ascent = Math.ceil(metrics.fontBoundingBoxAscent || pixelSize * 0.9);
    var lineHeight = ascent + Math.ceil(metrics.fontBoundingBoxDescent || pixelSize * 0.3);
    var width = 0;
    lines.forEach(function(l) { width = Math.max(width, Math.ceil(ctx.measureText(l).width)); });
    var height = lineHeight * lines.length;
    if (width <= 0 || height <= 0) return 0;
    canvas.width = width;
    canvas.height = height;
    ctx.font = font;  // a canvas forgets its state when it is resized
    ctx.direction = 'rtl';
    ctx.textAlign = align === 0 ? 'left' : align === 1 ? 'center' : 'right';
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = '#fff';
    var x = align === 0 ? 0 : align === 1 ? width / 2 : width;
    lines.forEach(function(l, i) { ctx.fillText(l, x, ascent + i * lineHeight); });
    var pixels = ctx.getImageData(0, 0, width, height).data;
    var out = _malloc(width * height);
    for (var i = 0; i < width * height; ++i) HEAPU8[out + i] = pixels[i * 4 + 3];
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    return out;
  },
});
