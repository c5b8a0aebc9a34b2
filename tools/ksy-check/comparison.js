// What one library's check found: how much it compared, and every difference between
// what zdrtool shows and what the definition reads, in words a reader can act on.
'use strict';

// A parsed byte field as a string of one character per byte, as the listing is read.
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');

class Comparison {
  constructor() {
    this.fields = 0;
    this.files = 0;
    this.bytes = 0;
    this.damaged = 0;
    this.differences = [];
  }

  // A value that zdrtool shows against the one the definition reads.
  equal(what, shown, parsed) {
    ++this.fields;
    if (shown !== parsed) {
      this.differences.push(`${what}: zdrtool shows ${JSON.stringify(shown)}, ` +
        `the definition reads ${JSON.stringify(parsed)}`);
    }
  }

  // A value that the definition reads against what the library was made with.
  expect(what, parsed, made) {
    ++this.fields;
    if (parsed !== made) {
      this.differences.push(`${what}: the definition reads ${JSON.stringify(parsed)}, ` +
        `the library was made with ${JSON.stringify(made)}`);
    }
  }

  // A difference, `what`, unless `holds`.
  fact(what, holds) {
    ++this.fields;
    if (!holds) this.differences.push(what);
  }

  // Runs `step`; what it throws is one more difference, named by `what`.
  attempt(what, step) {
    try {
      return step();
    } catch (error) {
      this.differences.push(`${what}: ${error.message}`);
      return undefined;
    }
  }
}

module.exports = { Comparison, latin1 };
