// The WebGPU renderer's binding: the few calls it makes, typed by wgpu.h, over
// a table of the objects it made. What the device answers later (itself, the
// error scopes round the objects' making, the end of its work) waits in
// `answer` until the renderer asks for it; a lost device waits in `lost`.
mergeInto(LibraryManager.library, {
  $WGPU: {
    objects: [null],
    adapter: null,
    device: null,
    context: null,
    format: 'bgra8unorm',
    encoder: null,
    pass: null,
    frameTexture: null,
    told: {},
    // Frames the device finished while it lived, counted up to `steadyFrames`:
    // the first device lost before it finished one, or one made again after a
    // loss that is lost before it finished `steadyFrames`, is lost `atOnce`:
    // WebGPU that does not work here.
    presented: 0,
    steadyFrames: 30,
    // The answer on its way: null until it has come, then {ok, text}, with
    // `none` where no device could be had.
    answer: null,
    // The device lost: {why, atOnce}; null while it lives.
    lost: null,
    // Timestamps round each pass while a frame's number is set, by the
    // FramePass its passes count for: two a pass in `queries`, resolved at the
    // submit and read back frames later into ondalix_webgpu_pass_ms.
    timing: 0,
    category: -1,
    queries: null,
    resolved: null,
    spare: [],
    slots: [],
    // Texel formats by wgpu.h's WgpuFormat; 1 is the canvas's own.
    formats: ['', '', 'rgba32float', 'rgba8unorm', 'r32float', 'r8unorm', 'depth24plus', 'depth32float'],
    vertexFormats: ['', 'float32x2', 'float32x3', 'float32x4'],
    add: function(o) {
      WGPU.objects.push(o);
      return WGPU.objects.length - 1;
    },
    format_of: function(f) { return f === 1 ? WGPU.format : WGPU.formats[f]; },
    // The canvas's texture of this frame for -1, else the view of texture `id`.
    view_of: function(id) {
      if (id === -1) {
        if (!WGPU.frameTexture)
          WGPU.frameTexture = WGPU.context.getCurrentTexture();
        return WGPU.frameTexture.createView();
      }
      return WGPU.objects[id].view;
    },
    // Each different validation error once on the console, with its message.
    watch: function(device) {
      device.addEventListener('uncapturederror', function(e) {
        var m = e.error && e.error.message ? e.error.message : String(e.error);
        if (WGPU.told[m])
          return;
        WGPU.told[m] = true;
        console.error('WebGPU ' + (e.error && e.error.constructor ? e.error.constructor.name : 'error') + ': ' + m);
      });
    },
    // An adapter and a device on it, with the canvas configured for them; the
    // promise gives null and the reason in words where any step fails.
    open: function() {
      if (!navigator.gpu)
        return Promise.resolve({why: 'this browser has no WebGPU'});
      return navigator.gpu.requestAdapter().then(function(adapter) {
        if (!adapter)
          return {why: 'the browser offers no WebGPU adapter'};
        var features = adapter.features.has('timestamp-query') ? ['timestamp-query'] : [];
        return adapter.requestDevice({requiredFeatures: features}).then(function(device) {
          var context = Module.canvas.getContext('webgpu');
          if (!context) {
            device.destroy();
            return {why: 'the canvas gives no WebGPU context'};
          }
          var format = navigator.gpu.getPreferredCanvasFormat();
          context.configure({device: device, format: format, alphaMode: 'opaque'});
          return {adapter: adapter, device: device, context: context, format: format};
        });
      }).catch(function(e) {
        return {why: 'the WebGPU device could not be made (' + (e && e.message ? e.message : e) + ')'};
      });
    },
    // The renderer's objects made under error scopes; the answer is '' or the
    // first error's message, once the device has answered.
    make: function() {
      var device = WGPU.device, thrown = '';
      WGPU.answer = null;
      device.pushErrorScope('internal');
      device.pushErrorScope('out-of-memory');
      device.pushErrorScope('validation');
      try {
        Module._ondalix_webgpu_make();
      } catch (e) {
        thrown = String(e && e.message ? e.message : e);
      }
      Promise.all([device.popErrorScope(), device.popErrorScope(), device.popErrorScope()]).then(function(errors) {
        var e = errors.filter(Boolean)[0];
        return thrown || (e ? (e.constructor ? e.constructor.name + ': ' : '') + e.message : '');
      }, function(e) { return thrown || String(e && e.message ? e.message : e); }).then(function(why) {
        WGPU.answer = {ok: why ? 0 : 1, text: why};
      });
    },
    take: function(got) {
      WGPU.objects = [null];
      WGPU.adapter = got.adapter;
      WGPU.device = got.device;
      WGPU.context = got.context;
      WGPU.format = got.format;
      WGPU.encoder = WGPU.pass = WGPU.frameTexture = null;
      WGPU.presented = 0;
      WGPU.lost = null;
      WGPU.queries = WGPU.resolved = null;
      WGPU.spare = [];
      WGPU.slots = [];
      if (got.device.features.has('timestamp-query')) {
        WGPU.queries = got.device.createQuerySet({type: 'timestamp', count: 16});
        WGPU.resolved = got.device.createBuffer({size: 16 * 8,
                                                 usage: GPUBufferUsage.QUERY_RESOLVE | GPUBufferUsage.COPY_SRC});
      }
      WGPU.watch(got.device);
      got.device.lost.then(function(info) {
        if (WGPU.device !== got.device)
          return;
        WGPU.device = null;
        WGPU.lost = {why: info.message || info.reason,
                     atOnce: WGPU.presented < (got.remade ? WGPU.steadyFrames : 1)};
      });
    },
    // `text` into the renderer's `out` of `size` bytes.
    give: function(text, out, size) { stringToUTF8(text, out, size); },
    // The timestamps of the next pass, or none.
    timestamps: function() {
      if (!WGPU.timing || !WGPU.queries || WGPU.category < 0 || WGPU.slots.length >= 8)
        return undefined;
      var k = WGPU.slots.length;
      WGPU.slots.push(WGPU.category);
      return {querySet: WGPU.queries, beginningOfPassWriteIndex: 2 * k, endOfPassWriteIndex: 2 * k + 1};
    },
    // This frame's timestamps into a buffer of their own, read when the device has them.
    resolve: function(encoder) {
      var slots = WGPU.slots, device = WGPU.device, serial = WGPU.timing;
      WGPU.slots = [];
      if (!slots.length)
        return null;
      var staging = WGPU.spare.pop();
      if (!staging && WGPU.spare.made >= 4)
        return null; // every buffer still waits for the device: this frame goes untimed
      if (!staging) {
        WGPU.spare.made = (WGPU.spare.made || 0) + 1;
        staging = device.createBuffer({size: 16 * 8, usage: GPUBufferUsage.MAP_READ | GPUBufferUsage.COPY_DST});
      }
      encoder.resolveQuerySet(WGPU.queries, 0, 2 * slots.length, WGPU.resolved, 0);
      encoder.copyBufferToBuffer(WGPU.resolved, 0, staging, 0, 16 * slots.length);
      return function() {
        staging.mapAsync(GPUMapMode.READ).then(function() {
          if (WGPU.device !== device)
            return;
          // Each FramePass's first start and last end; NaN for one not timed.
          var t = new BigUint64Array(staging.getMappedRange()), start = [NaN, NaN, NaN, NaN], end = start.slice();
          slots.forEach(function(c, k) {
            if (isNaN(start[c]))
              start[c] = Number(t[2 * k]);
            end[c] = Number(t[2 * k + 1]);
          });
          staging.unmap();
          WGPU.spare.push(staging);
          Module._ondalix_webgpu_timestamps(serial, start[0], end[0], start[2], end[2]);
        }, function() {});
      };
    },
    // The adapter, in the report's words.
    describe: function(adapter) {
      var info = adapter.info || {};
      return [info.vendor, info.architecture, info.description].filter(Boolean).join(' ') || 'WebGPU adapter';
    },
  },

  wgpu_start__deps: ['$WGPU'],
  wgpu_start: function() {
    WGPU.answer = null;
    WGPU.open().then(function(got) {
      // Outside the promise, so that a fault in the start-up is not taken for a refusal.
      setTimeout(function() {
        if (!got.device) {
          WGPU.answer = {ok: 0, text: got.why};
          return;
        }
        WGPU.take(got);
        WGPU.answer = {ok: 1, text: WGPU.describe(got.adapter)};
      }, 0);
    });
  },

  wgpu_make__deps: ['$WGPU'],
  wgpu_make: function() { WGPU.make(); },

  wgpu_reopen__deps: ['$WGPU'],
  wgpu_reopen: function() {
    WGPU.answer = null;
    WGPU.lost = null;
    WGPU.open().then(function(again) {
      setTimeout(function() {
        if (!again.device) {
          WGPU.answer = {ok: 0, text: again.why, none: true};
          return;
        }
        again.remade = true;
        WGPU.take(again);
        WGPU.make();
      }, 0);
    });
  },

  wgpu_finish__deps: ['$WGPU'],
  wgpu_finish: function() {
    WGPU.answer = null;
    if (!WGPU.device) {
      WGPU.answer = {ok: 1, text: ''};
      return;
    }
    WGPU.device.queue.onSubmittedWorkDone().then(function() { WGPU.answer = {ok: 1, text: ''}; },
                                                 function() { WGPU.answer = {ok: 1, text: ''}; });
  },

  wgpu_answer__deps: ['$WGPU'],
  wgpu_answer: function(out, size) {
    var a = WGPU.answer;
    if (!a)
      return -1;
    WGPU.answer = null;
    WGPU.give(a.text, out, size);
    return a.none ? 2 : a.ok;
  },

  wgpu_lost__deps: ['$WGPU'],
  wgpu_lost: function(out, size) {
    var l = WGPU.lost;
    if (!l)
      return 0;
    WGPU.give(String(l.why), out, size);
    return l.atOnce ? 2 : 1;
  },

  wgpu_ready__deps: ['$WGPU'],
  wgpu_ready: function() { return WGPU.device ? 1 : 0; },

  wgpu_has_timestamps__deps: ['$WGPU'],
  wgpu_has_timestamps: function() { return WGPU.queries ? 1 : 0; },

  wgpu_set_timing__deps: ['$WGPU'],
  wgpu_set_timing: function(serial) { WGPU.timing = serial >>> 0; },
  wgpu_time_as__deps: ['$WGPU'],
  wgpu_time_as: function(pass) { WGPU.category = pass; },

  wgpu_canvas_size: function(w, h) {
    HEAP32[w >> 2] = Module.canvas.width;
    HEAP32[h >> 2] = Module.canvas.height;
  },

  wgpu_max_texture_side__deps: ['$WGPU'],
  wgpu_max_texture_side: function() { return WGPU.device ? WGPU.device.limits.maxTextureDimension2D : 0; },

  wgpu_buffer__deps: ['$WGPU'],
  wgpu_buffer: function(size, usage) { return WGPU.add(WGPU.device.createBuffer({size: size, usage: usage})); },

  wgpu_write_buffer__deps: ['$WGPU'],
  wgpu_write_buffer: function(id, offset, data, size) {
    WGPU.device.queue.writeBuffer(WGPU.objects[id], offset, HEAPU8.buffer, data, size);
  },

  wgpu_texture__deps: ['$WGPU'],
  wgpu_texture: function(w, h, format, usage, samples) {
    var texture = WGPU.device.createTexture({size: [w, h], format: WGPU.format_of(format), usage: usage,
                                             sampleCount: samples});
    return WGPU.add({texture: texture, view: texture.createView()});
  },

  wgpu_write_texture__deps: ['$WGPU'],
  wgpu_write_texture: function(id, data, bytes_per_row, w, h) {
    WGPU.device.queue.writeTexture({texture: WGPU.objects[id].texture}, HEAPU8.subarray(data, data + bytes_per_row * h),
                                   {bytesPerRow: bytes_per_row}, [w, h]);
  },

  wgpu_release__deps: ['$WGPU'],
  wgpu_release: function(id) {
    var o = WGPU.objects[id];
    if (o && o.texture)
      o.texture.destroy();
    else if (o && o.destroy)
      o.destroy();
    WGPU.objects[id] = null;
  },

  wgpu_sampler__deps: ['$WGPU'],
  wgpu_sampler: function(linear) {
    var f = linear ? 'linear' : 'nearest';
    return WGPU.add(WGPU.device.createSampler({magFilter: f, minFilter: f}));
  },

  wgpu_shader__deps: ['$WGPU'],
  wgpu_shader: function(code, label) {
    var name = UTF8ToString(label);
    var module = WGPU.device.createShaderModule({code: UTF8ToString(code), label: name});
    module.getCompilationInfo().then(function(info) {
      info.messages.forEach(function(m) {
        if (m.type === 'error')
          console.error('WGSL ' + name + ' ' + m.lineNum + ':' + m.linePos + ': ' + m.message);
      });
    });
    return WGPU.add(module);
  },

  wgpu_render_pipeline__deps: ['$WGPU'],
  wgpu_render_pipeline: function(shader, vertex_format, stride, topology, color_format, write_mask, samples,
                                 depth_format, depth_test, over) {
    var module = WGPU.objects[shader];
    var d = {
      layout: 'auto',
      vertex: {module: module, entryPoint: 'vs', buffers: []},
      primitive: {topology: topology ? 'line-list' : 'triangle-list'},
      multisample: {count: samples},
    };
    if (vertex_format)
      d.vertex.buffers.push({arrayStride: stride,
                             attributes: [{shaderLocation: 0, offset: 0, format: WGPU.vertexFormats[vertex_format]}]});
    if (color_format)
      d.fragment = {module: module, entryPoint: 'fs',
                    targets: [{format: WGPU.format_of(color_format), writeMask: write_mask,
                               blend: over ? {color: {srcFactor: 'src-alpha', dstFactor: 'one-minus-src-alpha'},
                                              alpha: {srcFactor: 'zero', dstFactor: 'one'}} : undefined}]};
    if (depth_format)
      d.depthStencil = {format: WGPU.formats[depth_format], depthWriteEnabled: !!depth_test,
                        depthCompare: depth_test ? 'less' : 'always'};
    return WGPU.add(WGPU.device.createRenderPipeline(d));
  },

  wgpu_compute_pipeline__deps: ['$WGPU'],
  wgpu_compute_pipeline: function(shader) {
    return WGPU.add(WGPU.device.createComputePipeline({layout: 'auto',
                                                       compute: {module: WGPU.objects[shader], entryPoint: 'main'}}));
  },

  wgpu_bind_group__deps: ['$WGPU'],
  wgpu_bind_group: function(pipeline, entries, count) {
    var list = [];
    for (var i = 0; i < count; ++i) {
      var binding = HEAP32[(entries >> 2) + 3 * i], kind = HEAP32[(entries >> 2) + 3 * i + 1],
          o = WGPU.objects[HEAP32[(entries >> 2) + 3 * i + 2]];
      list.push({binding: binding, resource: kind === 0 ? {buffer: o} : kind === 1 ? o.view : o});
    }
    return WGPU.add(WGPU.device.createBindGroup({layout: WGPU.objects[pipeline].getBindGroupLayout(0),
                                                 entries: list}));
  },

  wgpu_begin_frame__deps: ['$WGPU'],
  wgpu_begin_frame: function() {
    WGPU.encoder = WGPU.device.createCommandEncoder();
    WGPU.frameTexture = null;
  },

  wgpu_begin_render_pass__deps: ['$WGPU'],
  wgpu_begin_render_pass: function(color, resolve, clear, r, g, b, a, depth, keep) {
    var d = {colorAttachments: []};
    if (color)
      d.colorAttachments.push({view: WGPU.view_of(color), resolveTarget: resolve ? WGPU.view_of(resolve) : undefined,
                               loadOp: clear ? 'clear' : 'load', clearValue: [r, g, b, a],
                               storeOp: resolve && !keep ? 'discard' : 'store'});
    if (depth)
      d.depthStencilAttachment = {view: WGPU.objects[depth].view, depthClearValue: 1.0, depthLoadOp: 'clear',
                                  depthStoreOp: color ? 'discard' : 'store'};
    d.timestampWrites = WGPU.timestamps();
    WGPU.pass = WGPU.encoder.beginRenderPass(d);
  },

  wgpu_set_pipeline__deps: ['$WGPU'],
  wgpu_set_pipeline: function(id) { WGPU.pass.setPipeline(WGPU.objects[id]); },
  wgpu_set_bind_group__deps: ['$WGPU'],
  wgpu_set_bind_group: function(id) { WGPU.pass.setBindGroup(0, WGPU.objects[id]); },
  wgpu_set_vertex_buffer__deps: ['$WGPU'],
  wgpu_set_vertex_buffer: function(id) { WGPU.pass.setVertexBuffer(0, WGPU.objects[id]); },
  wgpu_set_index_buffer__deps: ['$WGPU'],
  wgpu_set_index_buffer: function(id, wide) { WGPU.pass.setIndexBuffer(WGPU.objects[id], wide ? 'uint32' : 'uint16'); },
  wgpu_draw__deps: ['$WGPU'],
  wgpu_draw: function(count) { WGPU.pass.draw(count); },
  wgpu_draw_indexed__deps: ['$WGPU'],
  wgpu_draw_indexed: function(count) { WGPU.pass.drawIndexed(count); },
  wgpu_end_pass__deps: ['$WGPU'],
  wgpu_end_pass: function() {
    WGPU.pass.end();
    WGPU.pass = null;
  },

  wgpu_compute__deps: ['$WGPU'],
  wgpu_compute: function(pipeline, group, x, y) {
    var pass = WGPU.encoder.beginComputePass({timestampWrites: WGPU.timestamps()});
    pass.setPipeline(WGPU.objects[pipeline]);
    pass.setBindGroup(0, WGPU.objects[group]);
    pass.dispatchWorkgroups(x, y);
    pass.end();
  },

  wgpu_timestamp_pass__deps: ['$WGPU'],
  wgpu_timestamp_pass: function() {
    var t = WGPU.timestamps();
    if (t)
      WGPU.encoder.beginComputePass({timestampWrites: t}).end();
  },

  wgpu_copy_texture_to_buffer__deps: ['$WGPU'],
  wgpu_copy_texture_to_buffer: function(texture, buffer, bytes_per_row, w, h) {
    WGPU.encoder.copyTextureToBuffer({texture: WGPU.objects[texture].texture},
                                     {buffer: WGPU.objects[buffer], bytesPerRow: bytes_per_row}, [w, h]);
  },

  wgpu_copy_buffer_to_texture__deps: ['$WGPU'],
  wgpu_copy_buffer_to_texture: function(buffer, bytes_per_row, texture, w, h) {
    WGPU.encoder.copyBufferToTexture({buffer: WGPU.objects[buffer], bytesPerRow: bytes_per_row},
                                     {texture: WGPU.objects[texture].texture}, [w, h]);
  },

  wgpu_submit__deps: ['$WGPU'],
  wgpu_submit: function() {
    var read = WGPU.resolve(WGPU.encoder);
    var device = WGPU.device;
    device.queue.submit([WGPU.encoder.finish()]);
    if (WGPU.presented < WGPU.steadyFrames)
      device.queue.onSubmittedWorkDone().then(function() {
        if (WGPU.device === device)
          WGPU.presented++;
      });
    if (read)
      read();
    WGPU.encoder = null;
    WGPU.frameTexture = null;
  },
});
