// Compares two state dumps field by field, whatever fields they have: the same keys, the same
// array lengths, the same strings, booleans and integers, and floating-point numbers within a
// tolerance. So the outcome (scene, prefs such as the coins and the level reached, analytics
// events such as a won or lost level, the objects with their tags, flags and components) has to
// match exactly, while the last bits of a float may differ between two builds of the same code.
//
// A number counts as an integer when both sides are whole numbers; a float that differs by less
// than `absolute + relative * magnitude` is counted, not failed.

export function compareDumps(a, b, { absolute = 1e-3, relative = 1e-4 } = {}) {
  const result = { floatsDiffering: 0, largest: null, mismatches: [] };
  const mismatch = (where, why) => {
    if (result.mismatches.length < 200) result.mismatches.push(`${where || '(top)'}: ${why}`);
    else result.truncated = true;
  };
  const walk = (x, y, where) => {
    const tx = kind(x), ty = kind(y);
    if (tx !== ty) return mismatch(where, `${tx} ${short(x)} against ${ty} ${short(y)}`);
    if (tx === 'array') {
      if (x.length !== y.length) mismatch(where, `${x.length} entries against ${y.length}`);
      for (let i = 0; i < Math.min(x.length, y.length); ++i) walk(x[i], y[i], `${where}[${i}]`);
    } else if (tx === 'object') {
      for (const key of Object.keys(x)) {
        if (!(key in y)) mismatch(`${where}.${key}`, 'only in the first');
        else walk(x[key], y[key], `${where}.${key}`);
      }
      for (const key of Object.keys(y)) if (!(key in x)) mismatch(`${where}.${key}`, 'only in the second');
    } else if (tx === 'number') {
      if (x === y) return;
      if (Number.isInteger(x) && Number.isInteger(y)) return mismatch(where, `${x} against ${y}`);
      const difference = Math.abs(x - y);
      if (difference <= absolute + relative * Math.max(Math.abs(x), Math.abs(y))) {
        ++result.floatsDiffering;
        if (!result.largest || difference > result.largest.difference)
          result.largest = { where, difference, first: x, second: y };
      } else {
        mismatch(where, `${x} against ${y} (differ by ${difference.toPrecision(3)})`);
      }
    } else if (x !== y) {
      mismatch(where, `${short(x)} against ${short(y)}`);
    }
  };
  walk(a, b, '');
  result.same = result.mismatches.length === 0;
  return result;
}

// What a level's end is judged by, read from a dump: where the game is, the saved values (coins,
// level reached), the analytics events (a level started, completed or failed) and how many
// active objects carry each tag (the stickmen left on each side).
export function outcome(dump) {
  const tags = {};
  for (const o of dump.objects || []) if (o.active) tags[o.tag] = (tags[o.tag] || 0) + 1;
  return {
    scene: dump.scene,
    frame: dump.frame,
    time: dump.time,
    prefs: dump.prefs,
    analytics: (dump.analytics || []).map((e) => `${e.status} ${e.name}`),
    activeByTag: tags,
  };
}

function kind(v) {
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'array';
  return typeof v;
}

function short(v) {
  const text = JSON.stringify(v);
  return text.length > 60 ? text.slice(0, 57) + '...' : text;
}
