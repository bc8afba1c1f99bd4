// Replays a run of warloom-sandbox from the record the page carries (the <script id="record"> element).
// Everything is drawn for one time of the engine's clock, `view.time`; the controls, the keys, the lanes
// and the event list move it. `window.replay` offers what a test needs to read the page.
"use strict";

const replay = (() => {
  const FADE = 2000;       // fights and deaths stay on the map this long, fading
  const ROW = 18;          // height of an event row, px
  const LANE = 18;         // height of a lane, px
  const LABELS = 280;      // width of the lanes' labels, px
  const SPEEDS = [0.25, 0.5, 1, 2, 4, 8, 16, 32];  // times 1 000 of the clock a second
  const errors = [];
  window.addEventListener("error", (e) => errors.push(String(e.message)));

  // --- The record.

  const raw = JSON.parse(document.getElementById("record").textContent);
  const texts = raw.texts;

  function decodeEvents() {
    const shapes = raw.shapes.map(([kind, keys, isText]) => ({ kind, keys, isText }));
    const events = [];
    const flat = raw.events;
    let t = 0;
    for (let i = 0; i < flat.length;) {
      t += flat[i++];
      const shape = shapes[flat[i++]];
      const fields = {};
      shape.keys.forEach((key, k) => { fields[key] = shape.isText[k] ? texts[flat[i + k]] : flat[i + k]; });
      i += shape.keys.length;
      events.push({ index: events.length, t, kind: shape.kind, keys: shape.keys, fields });
    }
    return events;
  }

  // Pairs of (time, value) from a flat list, with the values mapped.
  function timed(flat, value) {
    const list = [];
    for (let i = 0; i < flat.length; i += 2) list.push({ t: flat[i], value: value(flat[i + 1]) });
    return list;
  }

  function decodeUnits() {
    const units = new Map();
    for (const [id, places, nations, groups] of raw.units) {
      const count = places.length / 3;
      const unit = { id, times: new Float64Array(count), xs: new Float64Array(count), ys: new Float64Array(count),
                     nations: timed(nations, (n) => n), groups: timed(groups, (g) => texts[g]),
                     type: null, gone: Infinity, end: "" };
      let t = 0, x = 0, y = 0;
      for (let i = 0; i < count; ++i) {
        unit.times[i] = t += places[3 * i];
        unit.xs[i] = x += places[3 * i + 1];
        unit.ys[i] = y += places[3 * i + 2];
      }
      units.set(id, unit);
    }
    return units;
  }

  const events = decodeEvents();
  const units = decodeUnits();
  const nations = new Map(raw.nations.map(([n, name, colour]) => [n, { name: texts[name], colour: texts[colour] }]));
  const stateColours = new Map(timed(raw.stateColours, (c) => texts[c]).map((p) => [texts[p.t], p.value]));
  const end = Math.max(raw.end, 0);

  // The last index whose time is at or before `t` in a list ordered by time, or -1.
  function lastAt(count, timeOf, t) {
    let low = 0, high = count;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (timeOf(mid) <= t) low = mid + 1; else high = mid;
    }
    return low - 1;
  }
  const valueAt = (list, t, none) => {
    const i = lastAt(list.length, (k) => list[k].t, t);
    return i < 0 ? none : list[i].value;
  };

  // What the events tell of the world over time.
  // id -> { id, kind, made, gone, spans: [{ t, value: state }], groups: [{ t, value: group }] }: a machine
  // may take another group (a conversation passes from speakers to speakers)
  const machines = new Map();
  const watched = new Map();    // machine id -> variable name -> [{ t, value }] (a change may come before the machine's event)
  const areaHolders = new Map(); // area name -> [{ t, value: nation }]
  const nodeMoves = new Map();   // node name -> [{ t, value: { x, y, r } }]
  const marks = [];              // fights and deaths, by time
  const script = new Map();      // script variable -> [{ t, value }]
  for (const e of events) {
    const f = e.fields;
    switch (e.kind) {
      case "machine":
        machines.set(f.machine, { id: f.machine, kind: f.kind, made: e.t, gone: Infinity,
                                  spans: [{ t: e.t, value: f.state }], groups: [{ t: e.t, value: f.group }] });
        break;
      case "state": machines.get(f.machine)?.spans.push({ t: e.t, value: f.to }); break;
      case "machine_gone": if (machines.has(f.machine)) machines.get(f.machine).gone = e.t; break;
      case "machine_variable": {
        const variables = watched.get(f.machine) ?? watched.set(f.machine, new Map()).get(f.machine);
        (variables.get(f.name) ?? variables.set(f.name, []).get(f.name)).push({ t: e.t, value: f.value });
        break;
      }
      case "variable": (script.get(f.name) ?? script.set(f.name, []).get(f.name)).push({ t: e.t, value: f.value }); break;
      case "unit": if (units.has(f.unit)) units.get(f.unit).type = f.type; break;
      case "death": case "erased":
        if (units.has(f.unit)) Object.assign(units.get(f.unit), { gone: e.t, end: e.kind === "death" ? "fell" : "erased" });
        marks.push(e);
        break;
      case "fight": marks.push(e); break;
      case "area": (areaHolders.get(f.area) ?? areaHolders.set(f.area, []).get(f.area)).push({ t: e.t, value: f.holder }); break;
      case "node": (nodeMoves.get(f.node) ?? nodeMoves.set(f.node, []).get(f.node)).push({ t: e.t, value: f }); break;
    }
  }
  const lanes = [...machines.values()];
  for (const e of events) {
    const machine = e.kind !== "machine" && machines.get(e.fields.machine);
    if (machine && e.t >= machine.made && typeof e.fields.group === "string" &&
        machine.groups[machine.groups.length - 1].value !== e.fields.group)
      machine.groups.push({ t: e.t, value: e.fields.group });
  }
  const groupOf = (machine, t) => valueAt(machine.groups, t, machine.groups[0].value);
  // The scenario's nodes where they were placed, and those the plug-in made from when they first moved.
  const nodes = raw.nodes.map(([name, x, y, r]) => ({ name: texts[name], from: 0, place: { x, y, r } }));
  for (const [name, moves] of nodeMoves)
    if (!nodes.some((node) => node.name === name)) nodes.push({ name, from: moves[0].t, place: moves[0].value });
  const nodeAt = (node, t) => (t < node.from ? null : valueAt(nodeMoves.get(node.name) ?? [], t, node.place));
  const areaAt = ([name, , , , nation], t) => valueAt(areaHolders.get(texts[name]) ?? [], t, nation);

  // --- A unit at a time.

  function placeAt(unit, t) {
    const i = lastAt(unit.times.length, (k) => unit.times[k], t);
    if (i < 0) return null;
    if (i + 1 >= unit.times.length || t >= unit.gone) return { x: unit.xs[i], y: unit.ys[i] };
    const share = (t - unit.times[i]) / (unit.times[i + 1] - unit.times[i]);
    return { x: unit.xs[i] + (unit.xs[i + 1] - unit.xs[i]) * share, y: unit.ys[i] + (unit.ys[i + 1] - unit.ys[i]) * share };
  }
  const nationAt = (unit, t) => valueAt(unit.nations, t, 0);
  const colourOf = (nation) => nations.get(nation)?.colour ?? ["#1f77b4", "#d62728", "#2ca02c", "#9467bd",
    "#8c564b", "#e377c2", "#17becf", "#bcbd22"][((nation % 8) + 8) % 8];
  // Units on the map at `t`: from their first place until they fall (shown where they fell at that moment).
  function unitsAt(t) {
    const shown = [];
    for (const unit of units.values()) {
      if (unit.times[0] > t || t > unit.gone) continue;
      const place = placeAt(unit, t);
      const nation = nationAt(unit, t);
      shown.push({ id: unit.id, x: place.x, y: place.y, nation, colour: colourOf(nation), fallen: t === unit.gone });
    }
    return shown;
  }
  const stateAt = (machine, t) => (t < machine.made || t >= machine.gone ? null : valueAt(machine.spans, t, null));

  // --- The view.

  const $ = (id) => document.getElementById(id);
  const view = { time: 0, playing: false, speed: 2, chosen: null, frames: 0, following: true };
  const mapCanvas = $("map"), laneCanvas = $("lanes");

  function fitCanvas(canvas, cssHeight) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(cssHeight * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(cssHeight * ratio);
      canvas.style.height = cssHeight + "px";
    }
    const g = canvas.getContext("2d");
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    return { g, width, height: cssHeight };
  }

  function drawMap() {
    const width = mapCanvas.clientWidth;
    const scale = width / raw.width;
    const { g, height } = fitCanvas(mapCanvas, Math.max(1, Math.round(raw.height * scale)));
    const t = view.time;
    g.fillStyle = "#f4f1e8";
    g.fillRect(0, 0, width, height);
    g.font = "11px sans-serif";
    for (const area of raw.areas) {
      const [name, x, y, r] = area;
      const colour = colourOf(areaAt(area, t));
      g.beginPath();
      g.arc(x * scale, y * scale, r * scale, 0, 2 * Math.PI);
      g.globalAlpha = 0.14; g.fillStyle = colour; g.fill();
      g.globalAlpha = 1; g.setLineDash([6, 4]); g.strokeStyle = colour; g.stroke(); g.setLineDash([]);
      g.fillStyle = "#666"; g.fillText(texts[name], x * scale + 4, y * scale - 4);
    }
    for (const node of nodes) {
      const place = nodeAt(node, t);
      if (!place) continue;
      g.beginPath();
      g.arc(place.x * scale, place.y * scale, Math.max(2, place.r * scale), 0, 2 * Math.PI);
      g.strokeStyle = "#888"; g.stroke();
      g.fillStyle = "#666"; g.fillText(node.name, place.x * scale + 4, place.y * scale + 12);
    }
    drawMarks(g, scale, t);
    const shown = unitsAt(t);
    for (const unit of shown) {
      g.fillStyle = unit.colour;
      g.fillRect(unit.x * scale - 3, unit.y * scale - 3, 6, 6);
    }
    drawChosen(g, scale, t);
  }

  // Fights as rings and deaths as crosses, fading over FADE after their time.
  function drawMarks(g, scale, t) {
    const first = lastAt(marks.length, (k) => marks[k].t, t - FADE) + 1;
    for (let i = first; i < marks.length && marks[i].t <= t; ++i) {
      const mark = marks[i];
      if (mark.kind === "erased") continue;
      const x = mark.fields.x * scale, y = mark.fields.y * scale;
      g.globalAlpha = 1 - (t - mark.t) / FADE;
      g.beginPath();
      if (mark.kind === "fight") {
        g.arc(x, y, 7, 0, 2 * Math.PI);
        g.strokeStyle = "#f80"; g.lineWidth = 2; g.stroke();
      } else {
        g.moveTo(x - 4, y - 4); g.lineTo(x + 4, y + 4); g.moveTo(x - 4, y + 4); g.lineTo(x + 4, y - 4);
        g.strokeStyle = "#000"; g.lineWidth = 2; g.stroke();
      }
      g.lineWidth = 1;
    }
    g.globalAlpha = 1;
  }

  // The chosen unit: its whole way, faint, and a ring where it stands.
  function drawChosen(g, scale, t) {
    const unit = units.get(view.chosen);
    if (!unit) return;
    g.beginPath();
    for (let i = 0; i < unit.times.length; ++i) g.lineTo(unit.xs[i] * scale, unit.ys[i] * scale);
    g.strokeStyle = "rgba(0,0,0,.35)"; g.stroke();
    const place = unit.times[0] <= t ? placeAt(unit, t) : null;
    if (!place) return;
    g.beginPath();
    g.arc(place.x * scale, place.y * scale, 7, 0, 2 * Math.PI);
    g.strokeStyle = "#000"; g.lineWidth = 2; g.stroke(); g.lineWidth = 1;
  }

  // The text, cut short with an ellipsis where it is wider than `width`.
  function fitText(g, text, width) {
    if (g.measureText(text).width <= width) return text;
    let kept = text.length;
    while (kept > 0 && g.measureText(text.slice(0, kept) + "\u2026").width > width) --kept;
    return text.slice(0, kept) + "\u2026";
  }

  const laneX = (t, width) => LABELS + (end > 0 ? (t / end) * (width - LABELS - 8) : 0);

  function drawLanes() {
    const { g, width } = fitCanvas(laneCanvas, Math.max(1, lanes.length) * LANE + 22);
    g.clearRect(0, 0, width, laneCanvas.height);
    g.font = "11px sans-serif";
    g.textBaseline = "middle";
    lanes.forEach((machine, row) => {
      const y = row * LANE;
      // Who, and the state it is in at the time shown.
      g.fillStyle = "#555";
      g.font = "11px sans-serif";
      g.fillText(fitText(g, `${groupOf(machine, view.time)} ${machine.kind}`, LABELS - 112), 0, y + LANE / 2);
      g.fillStyle = "#000";
      g.font = "bold 11px sans-serif";
      g.fillText(fitText(g, stateAt(machine, view.time) ?? "", 100), LABELS - 106, y + LANE / 2);
      g.font = "11px sans-serif";
      machine.spans.forEach((span, k) => {
        const next = k + 1 < machine.spans.length ? machine.spans[k + 1].t : Math.min(machine.gone, end);
        const x0 = laneX(span.t, width), x1 = laneX(next, width);
        g.fillStyle = stateColours.get(span.value) ?? "#ddd";
        g.fillRect(x0, y + 1, Math.max(1, x1 - x0), LANE - 3);
        if (x1 - x0 > g.measureText(span.value).width + 6) {
          g.fillStyle = "#333";
          g.fillText(span.value, x0 + 3, y + LANE / 2);
        }
      });
    });
    const axis = lanes.length * LANE + 4;
    g.fillStyle = "#666";
    g.textBaseline = "top";
    for (const t of [0, end / 4, end / 2, (3 * end) / 4, end]) {
      const text = String(Math.round(t));
      const x = laneX(t, width);
      g.fillText(text, Math.min(Math.max(LABELS, x - g.measureText(text).width / 2), width - g.measureText(text).width), axis);
    }
    const x = laneX(view.time, width);
    g.fillStyle = "#c00";
    g.fillRect(x - 1, 0, 2, axis);
  }

  // --- The event list: only the rows in sight are made.

  const list = $("event-list"), rows = $("event-rows");
  let filtered = events;
  const field = (value) => (typeof value === "string" ? JSON.stringify(value) : String(value));
  const eventText = (e) => e.keys.map((key) => `${key}=${field(e.fields[key])}`).join(" ");
  // The filtered events up to the time shown end at this index (exclusive).
  const shownUpTo = () => lastAt(filtered.length, (k) => filtered[k].t, view.time) + 1;

  function drawRows() {
    rows.style.height = filtered.length * ROW + "px";
    const first = Math.max(0, Math.floor(list.scrollTop / ROW) - 5);
    const last = Math.min(filtered.length, Math.ceil((list.scrollTop + list.clientHeight) / ROW) + 5);
    const now = shownUpTo();
    const nowTime = now > 0 ? filtered[now - 1].t : null;
    const made = document.createDocumentFragment();
    for (let i = first; i < last; ++i) {
      const e = filtered[i];
      const row = document.createElement("div");
      row.className = "row" + (e.t > view.time ? " future" : e.t === nowTime ? " now" : "");
      row.style.top = i * ROW + "px";
      row.dataset.index = e.index;
      const time = document.createElement("span");
      time.className = "t";
      time.textContent = e.t;
      const kind = document.createElement("span");
      kind.className = "kind";
      kind.textContent = e.kind;
      row.append(time, kind, eventText(e));
      row.title = `${e.t} ${e.kind} ${eventText(e)}`;
      made.append(row);
    }
    rows.replaceChildren(made);
    $("event-count").textContent = `${now} of ${filtered.length} events so far`;
  }

  function followTime() {
    const now = shownUpTo();
    const target = Math.max(0, (now - 1) * ROW - list.clientHeight / 2);
    if (Math.abs(list.scrollTop - target) > 1) list.scrollTop = target;
  }

  function applyFilters() {
    const group = $("group-filter").value, kind = $("kind-filter").value;
    filtered = events.filter((e) => (!group || e.fields.group === group) && (!kind || e.kind === kind));
    followTime();
    drawRows();
  }

  function fillFilters() {
    const groups = [...new Set(events.map((e) => e.fields.group).filter((g) => typeof g === "string" && g))].sort();
    const kinds = [...new Set(events.map((e) => e.kind))].sort();
    for (const [select, values] of [[$("group-filter"), groups], [$("kind-filter"), kinds]])
      for (const value of values) select.append(new Option(value, value));
  }

  // --- The chosen unit.

  function describeUnit() {
    const box = $("unit-info");
    const unit = units.get(view.chosen);
    if (!unit) {
      box.className = "hint";
      box.textContent = "Choose a unit on the map.";
      return null;
    }
    const t = view.time;
    // A unit that fell is shown with the groups it stood in as it fell.
    const groups = valueAt(unit.groups, t >= unit.gone ? unit.gone - 1 : t, "");
    const inGroups = groups ? groups.split(", ") : [];
    // Every machine of its groups there at that time, with its state and watched variables.
    const machinesOf = lanes.filter((m) => inGroups.includes(groupOf(m, t)) && stateAt(m, t) !== null).map((m) => {
      const variables = {};
      for (const [name, changes] of watched.get(m.id) ?? []) {
        const value = valueAt(changes, t, undefined);
        if (value !== undefined) variables[name] = value;
      }
      return { machine: m.id, kind: m.kind, group: groupOf(m, t), state: stateAt(m, t), variables };
    });
    const place = unit.times[0] <= t ? placeAt(unit, t) : null;
    const info = {
      unit: unit.id,
      type: unit.type,
      nation: nations.get(nationAt(unit, t))?.name ?? String(nationAt(unit, t)),
      groups,
      standing: t < unit.times[0] ? "not made yet" : t >= unit.gone ? `${unit.end} at ${unit.gone}` : "alive",
      place: place ? `${Math.round(place.x)}, ${Math.round(place.y)}` : "",
      machines: machinesOf,
    };
    const dl = document.createElement("dl");
    const add = (term, value) => { dl.append(Object.assign(document.createElement("dt"), { textContent: term }),
                                             Object.assign(document.createElement("dd"), { textContent: value })); };
    add("unit", `${info.unit}${info.type === null ? "" : ` (type ${info.type})`}`);
    for (const key of ["nation", "groups", "standing", "place"]) if (info[key] !== "") add(key, info[key]);
    for (const machine of machinesOf) {
      add("machine", `${machine.kind} of ${machine.group}`);
      add("state", machine.state);
      for (const [name, value] of Object.entries(machine.variables)) add(name, field(value));
    }
    box.className = "";
    box.replaceChildren(dl);
    return info;
  }

  function chooseAt(event) {
    const bounds = mapCanvas.getBoundingClientRect();
    const scale = mapCanvas.clientWidth / raw.width;
    const px = event.clientX - bounds.left, py = event.clientY - bounds.top;
    let best = null, bestDistance = 12 * 12;
    for (const unit of unitsAt(view.time)) {
      const d = (unit.x * scale - px) ** 2 + (unit.y * scale - py) ** 2;
      if (d < bestDistance) { best = unit.id; bestDistance = d; }
    }
    view.chosen = best;
    draw();
  }

  // --- Time.

  function draw() {
    drawMap();
    drawLanes();
    if (view.following) followTime();
    drawRows();
    describeUnit();
    $("slider").value = view.time;
    $("clock").textContent = `t = ${Math.round(view.time).toLocaleString("en-US")} of ${end.toLocaleString("en-US")}`;
    ++view.frames;
  }

  function setTime(t) {
    view.time = Math.min(Math.max(0, Math.round(t)), end);
    view.following = true;
    draw();
    return view.time;
  }

  function setPlaying(on) {
    view.playing = on && view.time < end;
    $("play").textContent = view.playing ? "Pause" : "Play";
    if (view.playing) {
      let last = performance.now();
      const frame = (now) => {
        if (!view.playing) return;
        const next = Math.min(end, view.time + ((now - last) / 1000) * SPEEDS[view.speed] * 1000);
        last = now;
        view.time = next;
        view.following = true;
        draw();
        if (next >= end) setPlaying(false); else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }
  }

  const step = (updates) => setTime(Math.round(view.time / raw.tick) * raw.tick + updates * raw.tick);
  function setSpeed(index) {
    view.speed = Math.min(Math.max(0, index), SPEEDS.length - 1);
    $("speed").value = String(view.speed);
  }

  function wire() {
    $("title").textContent = texts[raw.file];
    SPEEDS.forEach((speed, i) => $("speed").append(new Option(`${speed}\u00d7`, String(i))));
    setSpeed(view.speed);
    $("slider").max = end;
    $("slider").step = raw.tick;
    $("slider").addEventListener("input", (e) => setTime(Number(e.target.value)));
    $("play").addEventListener("click", () => setPlaying(!view.playing));
    $("back").addEventListener("click", () => step(-1));
    $("forward").addEventListener("click", () => step(1));
    $("speed").addEventListener("change", (e) => setSpeed(Number(e.target.value)));
    $("group-filter").addEventListener("change", applyFilters);
    $("kind-filter").addEventListener("change", applyFilters);
    list.addEventListener("scroll", () => { view.following = false; drawRows(); });
    rows.addEventListener("click", (e) => {
      const row = e.target.closest(".row");
      if (row) setTime(events[Number(row.dataset.index)].t);
    });
    mapCanvas.addEventListener("click", chooseAt);
    laneCanvas.addEventListener("click", (e) => {
      const x = e.clientX - laneCanvas.getBoundingClientRect().left;
      if (x >= LABELS) setTime(((x - LABELS) / (laneCanvas.clientWidth - LABELS - 8)) * end);
    });
    document.addEventListener("keydown", (e) => {
      // Lists and the slider keep their own keys, the slider all but the space.
      if (e.target instanceof HTMLSelectElement || (e.target instanceof HTMLInputElement && e.key !== " ")) return;
      const keys = {
        " ": () => setPlaying(!view.playing),
        ArrowLeft: () => step(e.shiftKey ? -10 : -1),
        ArrowRight: () => step(e.shiftKey ? 10 : 1),
        Home: () => setTime(0),
        End: () => setTime(end),
        "+": () => setSpeed(view.speed + 1),
        "-": () => setSpeed(view.speed - 1),
      };
      if (!keys[e.key]) return;
      e.preventDefault();
      keys[e.key]();
    });
    window.addEventListener("resize", draw);
    const legend = $("legend");
    for (const [, nation] of nations) {
      const item = document.createElement("span");
      item.style.setProperty("--swatch", nation.colour);
      item.textContent = nation.name;
      legend.append(item);
    }
    fillFilters();
    draw();
  }

  wire();

  // What a test reads: the time shown, the units, lanes and events as drawn for it.
  return {
    errors,
    end,
    setTime,
    time: () => view.time,
    play: () => setPlaying(true),
    pause: () => setPlaying(false),
    playing: () => view.playing,
    setSpeed: (index) => { setSpeed(index); return SPEEDS[view.speed]; },
    speed: () => SPEEDS[view.speed],
    frames: () => view.frames,
    units: () => unitsAt(view.time),
    lanes: () => lanes.map((m) => ({ machine: m.id, kind: m.kind, group: groupOf(m, view.time), state: stateAt(m, view.time) }))
      .filter((lane) => lane.state !== null),
    areas: () => raw.areas.map((area) => ({ name: texts[area[0]], holder: areaAt(area, view.time) })),
    nodes: () => nodes.map((node) => ({ name: node.name, place: nodeAt(node, view.time) })).filter((node) => node.place),
    // The events at the time shown (the highlighted rows), as the list holds them.
    currentEvents: () => {
      const now = shownUpTo();
      return now > 0 ? filtered.filter((e) => e.t === filtered[now - 1].t).map((e) => ({ t: e.t, kind: e.kind, fields: e.fields })) : [];
    },
    shownRows: () => [...rows.children].map((row) => row.textContent),
    filter: (group, kind) => { $("group-filter").value = group; $("kind-filter").value = kind; applyFilters(); },
    choose: (id) => { view.chosen = id; draw(); return describeUnit(); },
    script: (name) => valueAt(script.get(name) ?? [], view.time, undefined),
  };
})();
window.replay = replay;
