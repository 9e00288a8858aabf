#!/usr/bin/env node
// Writes the initial letter of the first character of every place name in the bundle's region list
// (resources/regions/city.json), as the npm package pinyin-pro reads the whole name:
//   node make-place-initials.js CITY.json OUT.json   {"厦": "X", "长": "C", "重": "C", ...}
// A character that starts names with different readings takes the reading most names give it.
"use strict";
const fs = require("fs");
const { pinyin } = require("pinyin-pro");

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error("usage: make-place-initials.js CITY.json OUTPUT.json");
  process.exit(2);
}

const names = [];
for (const province of JSON.parse(fs.readFileSync(input, "utf8")).citylist) {
  names.push(province.p);
  for (const city of province.c || []) {
    names.push(city.n);
    for (const county of city.a || []) names.push(county.s);
  }
}

const counts = new Map(); // character -> letter -> names
for (const name of names) {
  const first = Array.from(name)[0];
  if (!first || !/\p{Script=Han}/u.test(first)) continue;
  const letter = pinyin(name, { pattern: "first", toneType: "none", type: "array" })[0];
  if (!letter || !/^[a-z]$/i.test(letter)) continue;
  const byLetter = counts.get(first) || new Map();
  byLetter.set(letter.toUpperCase(), (byLetter.get(letter.toUpperCase()) || 0) + 1);
  counts.set(first, byLetter);
}

const table = {};
for (const first of Array.from(counts.keys()).sort()) {
  const byLetter = Array.from(counts.get(first).entries()).sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]));
  table[first] = byLetter[0][0];
}
fs.writeFileSync(output, JSON.stringify(table, null, 0) + "\n");
