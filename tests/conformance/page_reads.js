// The page adapters' calls into the browser for the conformance cases, linked
// only into the tests' page: WebGPU's reads of the canvas and the field, copied
// at the call and landing in the wasm memory once the device has them; and on
// both renderers, the API's objects lost and made again.
mergeInto(LibraryManager.library, {
  $CONFORMANCE: {pending: 0, loss: null, losses: 0},

  // The context lost by the browser's own extension, given back once the page
  // has seen it go; back when the page has made the objects again.
  conformance_webgl2_lose__deps: ['$CONFORMANCE'],
  conformance_webgl2_lose: function() {
    var ext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    CONFORMANCE.loss = {ext: ext, restoring: false};
    ext.loseContext();
  },
  conformance_webgl2_back__deps: ['$CONFORMANCE'],
  conformance_webgl2_back: function() {
    var loss = CONFORMANCE.loss;
    if (!loss.restoring) {
      if (window.ondalixContextLost) {
        loss.restoring = true;
        loss.ext.restoreContext();
      }
      return 0;
    }
    return window.ondalixContextLost ? 0 : 1;
  },

  // The device destroyed; back once the page has a new one and its objects.
  conformance_wgpu_lose__deps: ['$CONFORMANCE'],
  conformance_wgpu_lose: function() {
    CONFORMANCE.losses = window.ondalixDeviceLosses || 0;
    Module.webgpuDevice().destroy();
  },
  conformance_wgpu_back__deps: ['$CONFORMANCE'],
  conformance_wgpu_back: function() {
    return (window.ondalixDeviceLosses || 0) > CONFORMANCE.losses && !window.ondalixDeviceLost &&
        !!Module.webgpuDevice() ? 1 : 0;
  },

  // The canvas's textures copyable from here on, for the window's reads.
  conformance_wgpu_begin__deps: ['$WGPU', '$CONFORMANCE'],
  conformance_wgpu_begin: function() {
    WGPU.context.configure({device: WGPU.device, format: WGPU.format, alphaMode: 'opaque',
                            usage: GPUTextureUsage.RENDER_ATTACHMENT | GPUTextureUsage.COPY_SRC});
  },

  conformance_wgpu_pending__deps: ['$CONFORMANCE'],
  conformance_wgpu_pending: function() { return CONFORMANCE.pending; },

  // The canvas as drawn so far in this task, into `rgb` (3 bytes a pixel,
  // bottom row first) when the device has it.
  conformance_wgpu_read_canvas__deps: ['$WGPU', '$CONFORMANCE'],
  conformance_wgpu_read_canvas: function(rgb, width, height) {
    var device = WGPU.device, stride = Math.ceil(width * 4 / 256) * 256;
    var bgra = WGPU.format === 'bgra8unorm';
    var staging = device.createBuffer({size: stride * height, usage: GPUBufferUsage.MAP_READ | GPUBufferUsage.COPY_DST});
    var encoder = device.createCommandEncoder();
    encoder.copyTextureToBuffer({texture: WGPU.context.getCurrentTexture()}, {buffer: staging, bytesPerRow: stride},
                                [width, height]);
    device.queue.submit([encoder.finish()]);
    CONFORMANCE.pending++;
    staging.mapAsync(GPUMapMode.READ).then(function() {
      var all = new Uint8Array(staging.getMappedRange());
      for (var y = 0; y < height; ++y) {
        var row = all.subarray((height - 1 - y) * stride), to = rgb + y * width * 3;
        for (var x = 0; x < width; ++x) {
          HEAPU8[to + 3 * x] = row[4 * x + (bgra ? 2 : 0)];
          HEAPU8[to + 3 * x + 1] = row[4 * x + 1];
          HEAPU8[to + 3 * x + 2] = row[4 * x + (bgra ? 0 : 2)];
        }
      }
      staging.unmap();
      staging.destroy();
      CONFORMANCE.pending--;
    }, function() { CONFORMANCE.pending--; });
  },

  // n x n texels of 4 floats from buffer `id` (kind 0) or texture `id` (kind
  // 1), rows `stride` bytes apart in the buffer, into `out` row by row.
  conformance_wgpu_read_field__deps: ['$WGPU', '$CONFORMANCE'],
  conformance_wgpu_read_field: function(kind, id, n, stride, out) {
    var device = WGPU.device, bytes = stride * n;
    var staging = device.createBuffer({size: bytes, usage: GPUBufferUsage.MAP_READ | GPUBufferUsage.COPY_DST});
    var encoder = device.createCommandEncoder();
    if (kind === 0)
      encoder.copyBufferToBuffer(WGPU.objects[id], 0, staging, 0, bytes);
    else
      encoder.copyTextureToBuffer({texture: WGPU.objects[id].texture}, {buffer: staging, bytesPerRow: stride}, [n, n]);
    device.queue.submit([encoder.finish()]);
    CONFORMANCE.pending++;
    staging.mapAsync(GPUMapMode.READ).then(function() {
      var all = new Float32Array(staging.getMappedRange());
      for (var r = 0; r < n; ++r)
        HEAPF32.set(all.subarray(r * stride / 4, r * stride / 4 + n * 4), out / 4 + r * n * 4);
      staging.unmap();
      staging.destroy();
      CONFORMANCE.pending--;
    }, function() { CONFORMANCE.pending--; });
  },
});
