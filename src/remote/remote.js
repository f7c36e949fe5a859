// The remote page: pairs once with the code shown on the laptop, then shows a card per lane and
// sends the coach's presses. Everything it shows comes from the program's answers; no text from
// them is ever taken as markup.
"use strict";

const tokenKey = "vornella-remote-token";
let token = null;
let socket = null;
let retry = null;
const cards = new Map();

function $(id) { return document.getElementById(id); }

function say(text) { $("message").textContent = text || ""; }

function showPairing(text) {
  token = null;
  try { localStorage.removeItem(tokenKey); } catch (e) { /* private mode */ }
  if (socket) { socket.onclose = null; socket.close(); socket = null; }
  $("run").hidden = true;
  $("pairing").hidden = false;
  $("pairmessage").textContent = text || "";
  $("code").value = "";
  $("code").focus();
}

function headers() {
  return { "Content-Type": "application/json", "Authorization": "Bearer " + token };
}

async function pair(event) {
  event.preventDefault();
  const code = $("code").value.trim();
  let answer;
  try {
    answer = await fetch("/api/pair", { method: "POST", headers: { "Content-Type": "application/json" },
                                        body: JSON.stringify({ code: code }) });
  } catch (e) { $("pairmessage").textContent = "THE LAPTOP DOES NOT ANSWER"; return; }
  if (answer.status === 200) {
    token = (await answer.json()).token;
    try { localStorage.setItem(tokenKey, token); } catch (e) { /* kept for this page only */ }
    startRun();
  } else if (answer.status === 429) {
    $("pairmessage").textContent = "PAIRING IS LOCKED FOR THIS PHONE AFTER WRONG CODES: TRY AGAIN IN A MINUTE";
  } else if (answer.status === 401) {
    $("pairmessage").textContent = "WRONG CODE";
    $("code").select();
  } else {
    $("pairmessage").textContent = "THE LAPTOP IS BUSY: TRY AGAIN";
  }
}

async function startRun() {
  $("pairing").hidden = true;
  $("run").hidden = false;
  let answer;
  try { answer = await fetch("/api/state", { headers: headers() }); } catch (e) { offline(); return; }
  // Only the laptop's own word that it does not know the token (401) forgets it; anything else
  // (a busy laptop, a lost link) is tried again.
  if (answer.status === 401) { showPairing("PAIR AGAIN: THE REMOTE WAS RESTARTED"); return; }
  if (answer.status !== 200) { offline(); return; }
  show(await answer.json());
  connect();
}

function offline() {
  $("link").textContent = "NO LINK";
  $("link").className = "off";
  // A moment, a little different for every phone, so that they do not all come back at once.
  if (!retry) retry = setTimeout(() => { retry = null; if (token) startRun(); }, 1500 + Math.random() * 1000);
}

function connect() {
  if (socket) return;
  const url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws";
  socket = new WebSocket(url);
  socket.onopen = () => { socket.send(token); $("link").textContent = "LIVE"; $("link").className = ""; };
  socket.onmessage = (event) => { try { show(JSON.parse(event.data)); } catch (e) { /* ignored */ } };
  // A socket refused or closed (the places taken, the token not known, the link lost) is no reason
  // to forget the token: the state is asked for again, and only a 401 there asks for the code.
  socket.onclose = () => { socket = null; offline(); };
}

function button(lane, action, text) {
  const b = document.createElement("button");
  b.type = "button";
  b.dataset.lane = String(lane);
  b.dataset.action = action;
  b.textContent = text;
  return b;
}

function card(lane) {
  const c = document.createElement("section");
  c.className = "lane";
  c.id = "lane" + lane;
  const top = document.createElement("div");
  top.className = "top";
  const number = document.createElement("span");
  number.className = "number";
  number.textContent = "LANE " + lane;
  const status = document.createElement("span");
  status.className = "status";
  top.append(number, status);
  const clock = document.createElement("div");
  clock.className = "clock";
  const facts = document.createElement("div");
  facts.className = "facts";
  const set = document.createElement("span");
  set.className = "set";
  const reps = document.createElement("span");
  facts.append(set, reps);
  const buttons = document.createElement("div");
  buttons.className = "buttons";
  const go = button(lane, "run", "RUN");
  const hold = button(lane, "hold", "HOLD");
  buttons.append(go, hold);
  const sendoff = document.createElement("div");
  sendoff.className = "sendoff";
  const on = document.createElement("input");
  on.inputMode = "numeric";
  on.maxLength = 8;
  on.setAttribute("aria-label", "NEW SEND-OFF TIME FOR LANE " + lane);
  on.dataset.lane = String(lane);
  on.className = "on";
  on.addEventListener("keydown", (e) => { if (e.key === "Enter") { e.preventDefault(); send(lane, "sendoff", on.value); } });
  const set_on = button(lane, "sendoff", "SET ON");
  sendoff.append(on, set_on);
  const choices = document.createElement("div");
  choices.className = "choices";
  const sets = list(lane, "set", "SET OF LANE " + lane);
  const intervals = list(lane, "interval", "INTERVAL OF LANE " + lane);
  choices.append(sets, intervals);
  c.append(top, clock, facts, buttons, sendoff, choices);
  $("lanes").append(c);
  return { c, status, clock, set, reps, go, hold, on, set_on, sets, intervals };
}

// The lane's set or interval list; choosing an entry picks it as the screen's list does.
function list(lane, action, label) {
  const l = document.createElement("select");
  l.dataset.lane = String(lane);
  l.dataset.action = action;
  l.className = action;
  l.setAttribute("aria-label", label);
  l.addEventListener("change", () => {
    const at = l.selectedIndex;
    if (at >= 0) send(lane, action, at, l.options[at].textContent);
  });
  return l;
}

function fill(l, entries, current) {
  entries = entries || [];
  const key = entries.join("\n");
  if (document.activeElement === l) return;
  if (l.dataset.key !== key) {
    l.replaceChildren(...entries.map((e) => { const o = document.createElement("option"); o.textContent = e; return o; }));
    l.dataset.key = key;
  }
  l.selectedIndex = current;
  l.hidden = entries.length === 0;
}

let asking = false;

async function refreshLists() {
  if (asking || !token) return;
  asking = true;
  try {
    const answer = await fetch("/api/state", { headers: headers() });
    if (answer.status === 200) show(await answer.json());
  } catch (e) { /* the next second asks again */ }
  asking = false;
}

function show(state) {
  let stale = false;
  if (state.screen) $("screen").textContent = state.screen;
  const all = $("startall");
  all.textContent = state.startall;
  all.dataset.action = state.startall === "STOP ALL" ? "stopall" : "startall";
  const seen = new Set();
  for (const l of state.lanes || []) {
    seen.add(l.lane);
    let k = cards.get(l.lane);
    if (!k) { k = card(l.lane); cards.set(l.lane, k); }
    k.c.className = "lane " + l.status + (l.loaded ? "" : " empty");
    k.status.textContent = l.status;
    k.clock.textContent = l.clock || " ";
    k.set.textContent = l.set || (l.loaded ? "" : "NOTHING LOADED");
    k.reps.textContent = l.loaded ? "REP " + l.rep + "  SET " + l.setrep : "";
    const action = l.status === "RUN" ? "stop" : l.status === "PAUSE" ? "release" : "run";
    k.go.dataset.action = action;
    k.go.textContent = action === "stop" ? "STOP" : action === "release" ? "GO ON" : "RUN";
    k.go.hidden = !l.loaded || l.status === "HOLD" || l.status === "DONE";
    k.hold.hidden = !l.loaded;
    k.hold.textContent = l.hold ? "HOLD OFF" : "HOLD";
    k.hold.classList.toggle("on", !!l.hold);
    k.hold.dataset.value = l.hold ? "false" : "true";
    k.set_on.hidden = k.on.hidden = !l.loaded;
    if (document.activeElement !== k.on) k.on.value = l.on || "";
    // The state of a counted second leaves the lists out: they are asked for when the lane's set
    // or interval is no longer the one they were filled for.
    const key = l.set + "|" + l.int + "|" + l.loaded;
    if (l.sets !== undefined) {
      fill(k.sets, l.sets, l.setindex);
      fill(k.intervals, l.intervals, l.intervalindex);
      k.listKey = key;
    } else if (k.listKey !== key) {
      stale = true;
    }
  }
  if (stale) refreshLists();
  for (const [lane, k] of cards)
    if (!seen.has(lane)) { k.c.remove(); cards.delete(lane); }
}

async function send(lane, action, value, text) {
  const body = { action: action };
  if (lane) body.lane = lane;
  if (value !== undefined) body.value = value;
  if (text !== undefined) body.text = text;
  let answer;
  try {
    answer = await fetch("/api/command", { method: "POST", headers: headers(), body: JSON.stringify(body) });
  } catch (e) { offline(); return; }
  if (answer.status === 401) { showPairing("PAIR AGAIN: THE REMOTE WAS RESTARTED"); return; }
  const reply = await answer.json().catch(() => ({}));
  if (answer.status === 503) { say("THE LAPTOP IS BUSY: TRY AGAIN"); return; }
  if (answer.status === 200) { say(""); show(reply); } else say((reply.error || "REFUSED").toUpperCase());
}

document.addEventListener("click", (event) => {
  const b = event.target.closest("button[data-action]");
  if (!b || b.closest("#pairing")) return;
  const lane = b.dataset.lane ? Number(b.dataset.lane) : 0;
  const action = b.dataset.action;
  if (action === "hold") send(lane, "hold", b.dataset.value === "true");
  else if (action === "sendoff") send(lane, "sendoff", cards.get(lane).on.value);
  else send(lane, action);
});

document.addEventListener("DOMContentLoaded", () => {
  $("pairing").addEventListener("submit", pair);
  try { token = localStorage.getItem(tokenKey); } catch (e) { token = null; }
  if (token) startRun(); else showPairing("");
});
