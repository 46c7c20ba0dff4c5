// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The page around the generator's WebAssembly module: it draws five names a tap (given names,
// full names or houses, for a gender), shows each with its meanings and, when asked, its script
// form, and keeps its state in the address (?seed=N&set=NAME&script=1&kind=full&gender=f&count=10
// &skip=1&plain=1), each batch an entry of the history, so a reload shows the same batch, Back
// the one before, and a batch can be shared. Set files opened and the names marked as used are kept in
// the browser's local storage; the used names go out and come in as a used.txt of one name a
// line, as the window's Mark as Used writes it and quorvash-names --exclude reads it. Every text from a set is put in the page as text, never as markup; in
// the status line, outside texts (a set's title, a file's name, a name, the address) are
// bounded, show their controls and keep their direction apart.
'use strict';

(() => {
  const kLastSeed = 86399999; // the last millisecond of a UTC day
  const kOpenFile = ''; // the picker's "Open set file…" entry
  const kLongestEcho = 100; // characters of an outside text the status line shows, "…" included
  // What would turn the line's direction, hide in it or break it (the set of the programs'
  // messages): shown as they show it, \xNN for each UTF-8 byte.
  const kHidden =
    /[\u0000-\u001f\u007f-\u009f\u00ad\u061c\u180e\u200b\u200e\u200f\u2028-\u202e\u2060-\u206f\ufeff\ufff9-\ufffb\u{e0000}-\u{e007f}\ud800-\udfff]/u;
  const $ = (id) => document.getElementById(id);
  const generateButton = $('generate');
  const scriptBox = $('script');
  const plainBox = $('plain');
  const sayBox = $('say');
  const sayWhy = $('say-why');
  const picker = $('set');
  const kindPicker = $('kind');
  const genderPicker = $('gender');
  const genderWhy = $('gender-why');
  const fileInput = $('set-file');
  const list = $('names');
  const message = $('message');
  const shareButton = $('share');
  const countPicker = $('count');
  const skipBox = $('skip-used');
  const usedCount = $('used-count');
  const exportButton = $('export-used');
  const importButton = $('import-used');
  const usedInput = $('used-file');
  const kUsedKey = 'quorvash.used'; // local storage: the used names, one a line
  const kFilesKey = 'quorvash.set-files'; // local storage: [{fileName, base64}] of opened sets

  let module = null;
  let batch = []; // the entries shown
  let seed = 0; // the random state they were drawn from
  let chosenSet = null; // the bundled set picked by name; null for the built-in one
  let fileSet = false; // the current set came from a file of the user's
  let drawnFor = { kind: 'given', gender: 'any', count: 5, skip: false }; // of the batch shown
  let used = []; // the names marked as used, in the order marked: {name, key, line} of the binding
  let usedFolded = new Set(); // their keys, case-folded as Skip Used Names compares them
  let storageProblem = ''; // why the browser keeps nothing, if it does not
  const openedFiles = new Map(); // picker value -> the file's name and bytes, to pick it again

  const call = (name, returns, args = []) =>
    module.ccall(name, returns, args.map((a) => (typeof a === 'string' ? 'string' : 'number')), args);

  const encoder = new TextEncoder();

  // `text` at most kLongestEcho characters long as shown, its hidden characters written out.
  function shown(text) {
    const pieces = [...text].map((c) =>
      kHidden.test(c) ? [...encoder.encode(c)].map((b) => `\\x${b.toString(16).padStart(2, '0')}`).join('') : c,
    );
    let out = '';
    let length = 0;
    for (const piece of pieces) {
      length += [...piece].length;
      if (length > kLongestEcho) {
        return [...out].slice(0, kLongestEcho - 1).join('') + '…';
      }
      out += piece;
    }
    return out;
  }

  // An outside text in the status line, isolated so its direction cannot turn the text after it.
  function isolated(text) {
    const part = document.createElement('bdi');
    part.textContent = text;
    return part;
  }

  // A status line from a template: its own words as written, each value shown() and isolated.
  function line(words, ...values) {
    const parts = [words[0]];
    values.forEach((value, i) => {
      parts.push(value instanceof Node ? value : isolated(shown(String(value))), words[i + 1]);
    });
    return parts;
  }

  // A text (the generator's messages, which write out hidden characters themselves) or a line.
  function say(text, isError = false) {
    message.replaceChildren(...(typeof text === 'string' ? [text] : text));
    message.classList.toggle('error', isError);
  }

  // A voice of this device, never one that sends the text away: an English one if there is one.
  function localVoice() {
    if (!('speechSynthesis' in window)) {
      return null;
    }
    const local = speechSynthesis.getVoices().filter((v) => v.localService);
    return local.find((v) => /^en\b/i.test(v.lang)) ?? local[0] ?? null;
  }

  function speak(respelling) {
    const voice = localVoice();
    if (!voice) {
      return;
    }
    const utterance = new SpeechSynthesisUtterance(respelling.toLowerCase());
    utterance.voice = voice;
    utterance.lang = voice.lang;
    speechSynthesis.cancel(); // the name asked for now, not after the ones before
    speechSynthesis.speak(utterance);
  }

  // The pronunciations show when asked for and the set has a say for every element.
  function saying() {
    return sayBox.checked && !sayBox.disabled;
  }

  // An entry as shown: with Plain Spelling, its name and script form in the plain spelling of
  // quorvash-names --plain, through the generator's own function.
  function spelled(drawn) {
    if (!plainBox.checked) {
      return drawn;
    }
    const plain = call('quorvash_plain_spelling', 'string', [drawn.name]);
    return { ...drawn, name: plain, script: plain };
  }

  function render() {
    const voice = saying() ? localVoice() : null;
    const items = batch.map((drawn) => {
      const entry = spelled(drawn);
      const item = document.createElement('li');
      const name = document.createElement('button');
      name.type = 'button';
      name.className = 'name';
      name.textContent = entry.name;
      name.addEventListener('click', () => copyName(entry.name));
      item.append(name);
      if (saying() && typeof entry.say === 'string') {
        const said = document.createElement('span');
        said.className = 'say';
        said.textContent = entry.say;
        item.append(said);
      }
      if (scriptBox.checked) {
        const script = document.createElement('span');
        script.className = 'script';
        script.setAttribute('aria-hidden', 'true'); // the name again, as a picture of letters
        script.textContent = entry.script;
        item.append(script);
      }
      const meaning = document.createElement('span');
      meaning.className = 'meaning';
      meaning.textContent = entry.meaning;
      item.append(meaning);
      if (drawnFor.kind === 'full') {
        const house = document.createElement('span');
        house.className = 'house';
        house.textContent = `House ${entry.house_gloss}`;
        item.append(house);
      }
      const mark = document.createElement('button');
      mark.type = 'button';
      mark.className = 'mark';
      const marked = usedFolded.has(call('quorvash_fold_case', 'string', [entry.name]));
      mark.textContent = marked ? 'Marked as used' : 'Mark as used';
      mark.disabled = marked;
      mark.setAttribute('aria-label', `${marked ? 'Marked as used' : 'Mark as used'}: ${entry.name}`);
      mark.addEventListener('click', () => markUsed(entry.name));
      if (voice && typeof entry.say === 'string') {
        const speakButton = document.createElement('button');
        speakButton.type = 'button';
        speakButton.className = 'speak';
        speakButton.textContent = 'Say';
        speakButton.setAttribute('aria-label', `Say ${entry.name}`);
        speakButton.addEventListener('click', () => speak(entry.say));
        item.append(speakButton);
      }
      item.append(mark);
      return item;
    });
    list.replaceChildren(...items);
  }

  // The gender the names are drawn for: the picker's, unless it is switched off.
  function gender() {
    return genderPicker.disabled ? 'any' : genderPicker.value;
  }

  // Gender plays no part in a house, nor in a set none of whose elements is tagged f or m.
  function updateGender() {
    const why =
      kindPicker.value === 'house'
        ? 'A house is the same for every gender.'
        : call('quorvash_set_has_gender', 'number') === 0
          ? 'This set has no feminine or masculine names.'
          : '';
    genderPicker.disabled = why !== '' || kindPicker.disabled;
    genderWhy.textContent = why;
    genderWhy.hidden = why === '';
    updateSay();
  }

  // A set without a say for every element it may draw (a user's file) cannot be pronounced.
  function updateSay() {
    const why = call('quorvash_say_problem', 'string', [kindPicker.value, gender()]);
    sayBox.disabled = why !== '';
    sayWhy.textContent = why;
    sayWhy.hidden = why === '';
  }

  // Draws the batch of `fromSeed` for the pickers; false, saying why, when the set cannot give
  // that kind (the batch shown stays).
  function show(fromSeed) {
    const wanted = {
      kind: kindPicker.value,
      gender: gender(),
      count: Number(countPicker.value),
      skip: skipBox.checked,
    };
    let drawn;
    if (wanted.skip && plainBox.checked) {
      // As quorvash-names --plain --exclude: the used names compared with the plain ones.
      drawn = JSON.parse(
        call('quorvash_plain_names_of', 'string', [
          fromSeed, wanted.kind, wanted.gender, wanted.count, usedText(), saying() ? 1 : 0,
        ]),
      );
      if (!Array.isArray(drawn)) {
        say(drawn.problem, true);
        return false;
      }
    } else if (saying()) {
      // As quorvash-names --say --format json: each entry with its respelling and phonemes.
      const skipping = wanted.skip ? usedText() : '';
      drawn = JSON.parse(
        call('quorvash_said_names_of', 'string', [fromSeed, wanted.kind, wanted.gender, wanted.count, skipping]),
      );
      if (!Array.isArray(drawn)) {
        say(drawn.problem, true);
        return false;
      }
    } else if (wanted.kind === 'given' && wanted.gender === 'any' && wanted.count === 5 && !wanted.skip) {
      drawn = JSON.parse(call('quorvash_batch', 'string', [fromSeed])); // the batch there always was
    } else {
      // As quorvash-names --seed --count --kind --gender, with --exclude for the used names.
      const skipping = wanted.skip ? usedText() : '';
      drawn = JSON.parse(
        call('quorvash_names_of', 'string', [fromSeed, wanted.kind, wanted.gender, wanted.count, skipping]),
      );
      if (!Array.isArray(drawn)) {
        say(drawn.problem, true);
        return false;
      }
    }
    seed = fromSeed;
    batch = drawn;
    drawnFor = wanted;
    render();
    return true;
  }

  // The address keeps the batch: its seed, set, kind, gender, size and whether it skips the
  // used names, and the script box. A set from a file is named by `file`, which only this
  // browser can give again.
  function remember() {
    const query = new URLSearchParams();
    query.set('seed', String(seed));
    if (chosenSet !== null) {
      query.set('set', chosenSet);
    } else if (fileSet) {
      query.set('file', JSON.parse(call('quorvash_current_set', 'string')).name);
    }
    if (scriptBox.checked) {
      query.set('script', '1');
    }
    if (plainBox.checked) {
      query.set('plain', '1');
    }
    if (sayBox.checked) {
      query.set('say', '1');
    }
    if (drawnFor.kind !== 'given') {
      query.set('kind', drawnFor.kind);
    }
    if (drawnFor.gender !== 'any') {
      query.set('gender', drawnFor.gender);
    }
    if (drawnFor.count !== 5) {
      query.set('count', String(drawnFor.count));
    }
    if (drawnFor.skip) {
      query.set('skip', '1');
    }
    const text = query.toString();
    return `${location.href.split(/[?#]/)[0]}${text ? `?${text}` : ''}`;
  }

  // A new batch is a new entry of the history; the script box only changes the one shown.
  function keepInAddress(newBatch) {
    const address = remember();
    if (address === location.href) {
      return;
    }
    try {
      if (newBatch) {
        history.pushState(null, '', address);
      } else {
        history.replaceState(null, '', address);
      }
    } catch {
      // A page from file:// may not rewrite its address in some browsers: the batch still shows.
    }
  }

  async function copy(text) {
    if (!navigator.clipboard) {
      throw new Error('this browser offers no clipboard here');
    }
    await navigator.clipboard.writeText(text);
  }

  async function copyName(name) {
    try {
      await copy(name);
      say(line`Copied “${name}”.`);
    } catch (e) {
      say(line`Could not copy “${name}”: ${e.message}`, true);
    }
  }

  async function share() {
    if (fileSet) {
      say('A link can name only a set that comes with the page, not one opened from a file.', true);
      return;
    }
    const link = remember();
    if (navigator.share) {
      try {
        await navigator.share({ title: 'Quorvash names', url: link });
        return;
      } catch (e) {
        if (e.name === 'AbortError') {
          return;
        }
      }
    }
    try {
      await copy(link);
      say(line`Link copied: ${isolated(link)}`); // whole, to be copied by hand if need be
    } catch {
      say(line`Link: ${isolated(link)}`);
    }
  }

  // Local storage, which a browser may refuse (private windows, storage off, a full quota):
  // then the page works as before and says once that it keeps nothing.
  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      storageProblem = e.message;
      return null;
    }
  }

  function store(key, value) {
    try {
      localStorage.setItem(key, value);
      return true;
    } catch (e) {
      storageProblem = e.message;
      say(line`This browser does not keep it for the next visit: ${e.message}`, true);
      return false;
    }
  }

  function showUsedCount() {
    usedCount.textContent =
      used.length === 0
        ? 'No names marked as used.'
        : used.length === 1
          ? '1 name marked as used.'
          : `${used.length} names marked as used.`;
  }

  // The used list as used.txt holds it: each name's line as quorvash-names --exclude and the
  // window read it back, each line ended.
  function usedText() {
    return used.map((u) => `${u.line}\n`).join('');
  }

  function keepUsed() {
    usedFolded = new Set(used.map((u) => u.key));
    showUsedCount();
    return store(kUsedKey, usedText());
  }

  function markUsed(name) {
    const entry = JSON.parse(call('quorvash_used_name', 'string', [name]));
    if (!usedFolded.has(entry.key)) {
      used.push(entry);
    }
    const kept = keepUsed();
    render();
    if (kept) {
      say(line`Marked “${name}” as used.`);
    }
  }

  // Adds the names whose key is not yet listed, as the window's Mark as Used writes a name once
  // in any case; returns how many.
  function addUsed(entries) {
    let added = 0;
    for (const entry of entries) {
      if (!usedFolded.has(entry.key)) {
        used.push(entry);
        usedFolded.add(entry.key);
        added += 1;
      }
    }
    return added;
  }

  // The names of a used list's bytes, read by the binding as quorvash-names --exclude reads
  // them (generator/NameLists.h). Throws with the line's number for a line it refuses.
  function usedNames(bytes) {
    const path = '/used-list';
    let read;
    try {
      module.FS.writeFile(path, bytes);
      read = JSON.parse(call('quorvash_listed_names', 'string', [path]));
    } finally {
      module.FS.unlink(path);
    }
    if (!Array.isArray(read)) {
      throw new Error(read.problem);
    }
    return read;
  }

  async function importUsed(file) {
    let names;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      new TextDecoder('utf-8', { fatal: true }).decode(bytes); // refuses what is not UTF-8
      names = usedNames(bytes);
    } catch (e) {
      say(line`${file.name}: cannot import: ${e.message}`, true);
      return;
    }
    const added = addUsed(names);
    const kept = keepUsed();
    render();
    if (kept) {
      say(line`Imported ${String(added)} new used names from ${file.name}.`);
    }
  }

  // used.txt as the window writes it: one name a line (ListLine's), UTF-8, each line ended.
  function exportUsed() {
    const blob = new Blob([usedText()], { type: 'text/plain;charset=utf-8' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'used.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say(`Exported ${used.length} used names as used.txt.`);
  }

  function encodeBase64(bytes) {
    let raw = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      raw += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(raw);
  }

  // The set files opened here, kept by the name of their set, the newest last.
  function keepSetFiles() {
    const files = [...openedFiles.entries()].map(([value, f]) => ({
      value,
      fileName: f.fileName,
      base64: encodeBase64(f.bytes),
    }));
    return store(kFilesKey, JSON.stringify(files));
  }

  function useBundled(name) {
    const problem = call('quorvash_use_bundled_set', 'string', [name]);
    if (problem) {
      say(problem, true);
      return false;
    }
    chosenSet = name;
    fileSet = false;
    return true;
  }

  function showPickedSet() {
    const current = JSON.parse(call('quorvash_current_set', 'string'));
    picker.value = fileSet ? `file:${current.name}` : current.name;
  }

  function addFileOption(set) {
    const value = `file:${set.name}`;
    let option = [...picker.options].find((o) => o.value === value);
    if (!option) {
      option = new Option(shown(set.title), value);
      picker.insertBefore(option, picker.querySelector(`option[value="${kOpenFile}"]`));
    }
    option.textContent = shown(set.title);
  }

  // The user's set file, read by the same loader as the programs' --set FILE: the same
  // one-line messages, and nothing past the 10 MB limit is read at all.
  async function openFile(file) {
    const tooLarge = call('quorvash_set_file_too_large', 'string', [file.name, file.size]);
    if (tooLarge) {
      say(tooLarge, true);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      say(line`${file.name}: cannot read: ${e.message}`, true);
      return;
    }
    if (useFile(file.name, bytes)) {
      const set = JSON.parse(call('quorvash_current_set', 'string'));
      openedFiles.set(`file:${set.name}`, { fileName: file.name, bytes });
      addFileOption(set);
      showPickedSet();
      const kept = keepSetFiles();
      if (batch.length > 0 && kept) {
        say(line`Names of ${set.title}, from ${file.name}.`);
      }
    }
  }

  function useFile(fileName, bytes) {
    const problem = loadFile(fileName, bytes);
    if (problem) {
      say(problem, true);
      return false;
    }
    fileSet = true;
    chosenSet = null;
    showNewSet();
    return true;
  }

  // The loader's message, or '' when the file's set is the current one.
  function loadFile(fileName, bytes) {
    // Loaded from a folder of its own by its bare name, so messages name the file as picked.
    const folder = '/opened';
    module.FS.mkdir(folder);
    let problem;
    try {
      module.FS.chdir(folder);
      module.FS.writeFile(fileName, bytes);
      problem = call('quorvash_use_set_file', 'string', [fileName]);
    } finally {
      module.FS.chdir('/');
      for (const entry of module.FS.readdir(folder)) {
        if (entry !== '.' && entry !== '..') {
          module.FS.unlink(`${folder}/${entry}`);
        }
      }
      module.FS.rmdir(folder);
    }
    return problem;
  }

  // The set files kept from earlier visits, back in the picker; the current set stays.
  function restoreSetFiles() {
    let files = [];
    try {
      files = JSON.parse(stored(kFilesKey) ?? '[]');
    } catch {
      files = [];
    }
    const problems = [];
    for (const f of Array.isArray(files) ? files : []) {
      const bytes = decodeBase64(String(f.base64));
      const problem = loadFile(String(f.fileName), bytes);
      if (problem) {
        problems.push(problem);
        continue;
      }
      const set = JSON.parse(call('quorvash_current_set', 'string'));
      openedFiles.set(`file:${set.name}`, { fileName: String(f.fileName), bytes });
      addFileOption(set);
    }
    call('quorvash_use_built_in_set', null);
    return problems;
  }

  // A new set's first batch, from the clock. A set that cannot give the kind and gender picked
  // shows no names, and its message says why.
  function showNewSet() {
    updateGender();
    if (!show(call('quorvash_clock_seed', 'number'))) {
      batch = [];
      render();
    }
    keepInAddress(true);
  }

  function generate() {
    if (show(call('quorvash_clock_seed', 'number'))) {
      keepInAddress(true);
      say('');
    }
  }

  // A new size or Skip Used Names: the same seed drawn again, so the first names stay the ones
  // a smaller batch had.
  function redraw() {
    if (show(seed)) {
      keepInAddress(true);
      say('');
    }
  }

  // A new kind or gender: a new batch from the clock, as for a new set. One the set cannot
  // give leaves the pickers and the names as they were, and says why.
  let pickedOptions = { kind: 'given', gender: 'any' };
  function pickOptions() {
    updateGender();
    if (show(call('quorvash_clock_seed', 'number'))) {
      pickedOptions = { kind: kindPicker.value, gender: genderPicker.value };
      keepInAddress(true);
      say('');
    } else {
      kindPicker.value = pickedOptions.kind;
      genderPicker.value = pickedOptions.gender;
      updateGender();
    }
  }

  function pickSet() {
    const value = picker.value;
    if (value === kOpenFile) {
      showPickedSet(); // until a file is read, the current set stays picked
      fileInput.value = '';
      fileInput.click();
      return;
    }
    const opened = openedFiles.get(value);
    if (opened) {
      say('');
      useFile(opened.fileName, opened.bytes);
    } else if (useBundled(value)) {
      say('');
      showNewSet();
    }
    showPickedSet();
  }

  function decodeBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) {
      bytes[i] = raw.charCodeAt(i);
    }
    return bytes;
  }

  // The bundled sets: inlined in the single-file page, else files next to the page (which the
  // service worker keeps for offline use).
  async function bundledSets(bundle) {
    if (bundle) {
      return bundle.sets;
    }
    const names = await (await fetch('sets/index.json')).json();
    return Promise.all(
      names.map(async (name) => {
        const response = await fetch(`sets/${name}.tsv`);
        if (!response.ok) {
          throw new Error(`sets/${name}.tsv: ${response.status} ${response.statusText}`);
        }
        return { name, text: new Uint8Array(await response.arrayBuffer()) };
      }),
    );
  }

  function fillPicker() {
    const sets = JSON.parse(call('quorvash_bundled_sets', 'string'));
    const problems = [];
    for (const set of sets) {
      if (set.problem) {
        problems.push(set.problem);
      } else {
        picker.append(new Option(shown(set.title), set.name));
      }
    }
    picker.append(new Option('Open set file…', kOpenFile));
    return problems;
  }

  function seedFromAddress(query) {
    const text = query.get('seed');
    if (text === null) {
      return null;
    }
    if (!/^[0-9]{1,8}$/.test(text) || Number(text) > kLastSeed) {
      say(line`seed "${text}" is not a whole number from 0 to ${String(kLastSeed)}; these names are from the clock`, true);
      return null;
    }
    return Number(text);
  }

  // A picker's value from the address; another value says so, and the picker stays as it is.
  function pickerFromAddress(query, key, select, words, otherwise) {
    const text = query.get(key);
    if (text === null) {
      return;
    }
    if ([...select.options].some((o) => o.value === text)) {
      select.value = text;
    } else {
      say(line`${key} "${text}" is not ${words}; ${otherwise}`, true);
    }
  }

  // The batch the address names. On a first visit an address without a seed gets the clock's,
  // written in, so a reload shows the same names.
  function showAddress(fromHistory) {
    const query = new URLSearchParams(location.search);
    scriptBox.checked = query.get('script') === '1';
    plainBox.checked = query.get('plain') === '1';
    sayBox.checked = query.get('say') === '1';
    kindPicker.value = 'given';
    genderPicker.value = 'any';
    countPicker.value = '5';
    pickerFromAddress(query, 'kind', kindPicker, 'given, full or house', 'these are given names');
    pickerFromAddress(query, 'gender', genderPicker, 'any, f or m', 'these names are for any gender');
    pickerFromAddress(query, 'count', countPicker, '5, 10 or 20', 'the batch has 5 names');
    skipBox.checked = query.get('skip') === '1';
    pickedOptions = { kind: kindPicker.value, gender: genderPicker.value };
    let first = seedFromAddress(query);
    const setName = query.get('set');
    const fileName = query.get('file');
    if (setName !== null) {
      if (!useBundled(setName)) {
        first = null;
      }
    } else if (fileName !== null && openedFiles.has(`file:${fileName}`)) {
      const opened = openedFiles.get(`file:${fileName}`);
      loadFile(opened.fileName, opened.bytes);
      fileSet = true;
      chosenSet = null;
    } else {
      if (fileName !== null) {
        say(line`The set file of ${fileName} is not kept in this browser; these names are of the built-in set`, true);
        first = null;
      }
      call('quorvash_use_built_in_set', null);
      fileSet = false;
      chosenSet = null;
    }
    showPickedSet();
    updateGender();
    if (!show(first ?? call('quorvash_clock_seed', 'number'))) {
      batch = [];
      render();
    }
    if (!fromHistory) {
      keepInAddress(false);
    }
  }

  async function start() {
    const bundle = window.QUORVASH_BUNDLE;
    const [loaded, sets] = await Promise.all([
      QuorvashModule(bundle ? { wasmBinary: decodeBase64(bundle.wasm) } : {}),
      bundledSets(bundle),
    ]);
    module = loaded;
    module.FS.mkdir('/sets');
    for (const set of sets) {
      module.FS.writeFile(`/sets/${set.name}.tsv`, set.text);
    }
    const problems = fillPicker();
    problems.push(...restoreSetFiles());
    const keptUsed = stored(kUsedKey) ?? '';
    let keptNames;
    try {
      keptNames = usedNames(encoder.encode(keptUsed));
    } catch {
      // Kept by an earlier page, which stored each name whole on its line.
      keptNames = keptUsed
        .split('\n')
        .filter((name) => name !== '')
        .map((name) => JSON.parse(call('quorvash_used_name', 'string', [name])));
    }
    addUsed(keptNames);
    showUsedCount();
    if (problems.length > 0) {
      say(problems.join(' '), true);
    }
    kindPicker.disabled = false;
    showAddress(false);
    if (storageProblem) {
      say(line`This browser keeps no set files or used names for the next visit: ${storageProblem}`, true);
    }

    generateButton.addEventListener('click', generate);
    countPicker.addEventListener('change', redraw);
    skipBox.addEventListener('change', redraw);
    exportButton.addEventListener('click', exportUsed);
    importButton.addEventListener('click', () => {
      usedInput.value = '';
      usedInput.click();
    });
    usedInput.addEventListener('change', () => {
      if (usedInput.files.length > 0) {
        importUsed(usedInput.files[0]);
      }
    });
    // Back and Forward: the batch of that address, drawn again.
    window.addEventListener('popstate', () => {
      say('');
      showAddress(true);
    });
    scriptBox.addEventListener('change', () => {
      render();
      keepInAddress(false);
    });
    // The same batch in the other spelling; skipping used names, drawn again, as the used ones
    // are compared in the spelling shown.
    plainBox.addEventListener('change', () => {
      if (!skipBox.checked) {
        render();
      } else if (show(seed)) {
        say('');
      }
      keepInAddress(false);
    });
    // The same names again, with or without their says.
    sayBox.addEventListener('change', () => {
      if (show(seed)) {
        say('');
      }
      keepInAddress(false);
    });
    if ('speechSynthesis' in window) {
      speechSynthesis.addEventListener('voiceschanged', render); // voices may arrive late
    }
    picker.addEventListener('change', pickSet);
    kindPicker.addEventListener('change', pickOptions);
    genderPicker.addEventListener('change', pickOptions);
    fileInput.addEventListener('change', () => {
      if (fileInput.files.length > 0) {
        openFile(fileInput.files[0]);
      }
    });
    shareButton.addEventListener('click', share);
    for (const control of [generateButton, picker, shareButton, countPicker, skipBox, exportButton, importButton]) {
      control.disabled = false;
    }
    document.documentElement.dataset.ready = '1';
  }

  if (location.protocol.startsWith('http') && !window.isSecureContext) {
    say('This page works offline only when it comes over HTTPS; here it needs the network.');
  } else if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch((e) => say(line`Offline use is not set up: ${e.message}`, true));
  }
  start().catch((e) => say(line`The name generator could not start: ${e.message}`, true));
})();
