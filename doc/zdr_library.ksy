meta:
  id: zdr_library
  title: zdrtool library file
  application: zdrtool
  ks-version: '0.11'
  endian: le
doc: |
  A zdrtool library file: whole stored files and one master index of 2437 bytes that
  describes them. The master index lies at a byte position, IndexPos, that the caller
  names on every zdrtool command line and that the file records nowhere; give the same
  value here as the parameter index_pos. Every position inside the master index
  (NextFree and each entry's Offset) counts from IndexPos, so a library may stand
  behind other data in one file, and a library moved whole to another position stays
  valid when it is addressed with the new IndexPos. Nothing in front of IndexPos
  belongs to the library.

  Numbers are little-endian; 16-bit ones are unsigned, 32-bit ones signed two's
  complement. A text field of capacity N is a length byte and N character bytes.

  What this definition cannot say, and a reader has to know:

  - Nothing identifies a master index: it has no signature, no version and no
    checksum. Whatever 2437 bytes stand at index_pos parse as one; a wrong index_pos
    or a file that is no library gives nonsense rather than an error.
  - Only rows 1 to FileCount are entries (see entries_in_use); the rows behind them
    are read by no zdrtool command and may hold anything. The definition parses all
    100 rows, and gives stored data only for rows in use.
  - The character bytes after a text's length carry no meaning: zdrtool prints and
    compares only the first length bytes (the field `text`), and writes back whatever
    stood behind them. The code page of the text is the DOS code page of whoever
    wrote the file; it is recorded nowhere, so texts are given as bytes.
  - A length byte above its field's capacity, or a FileCount above 100, can only come
    from a damaged or foreign file; zdrtool then counts the capacity (and 100 rows),
    and so do `text` and entries_in_use here.
  - Rules that hold for a library zdrtool wrote, which the definition does not check:
    each entry's data directly follows that of the entry before it, the first
    entry's at the NextFree the library started with; NextFree is the Offset plus
    the Size of the last entry in use; Name and Ext are upper case and are what
    zdrtool made of the stored file's name (Name before its first dot, cut to 8; Ext
    after it, cut to 3; a name without a dot has an empty Name and its first three
    characters as Ext); names need not be unique, and zdrtool x writes out every
    entry of the name asked for, one after the other, under that one name.
  - zdrtool adds IndexPos and Offset in 32 bits; the definition's sum does not wrap
    around, so a row whose sum passes 2^32 has no data here, where zdrtool would
    read from the wrapped position.
  - A file that ends before index_pos + 2437 holds no whole master index: parsing
    it fails, as listing it with zdrtool fails with error 100.
  - The Banner is text meant for a DOS console that types the file; no command reads
    it from the file, and neither Banner nor Title is checked against anything.
params:
  - id: index_pos
    type: u4
    doc: |
      IndexPos: the byte position of the master index, counted from the start of the
      file, as given to zdrtool. zdrtool reads a negative IndexPos as that value plus
      2^32; give that unsigned value here.
instances:
  master_index:
    pos: index_pos
    size: 2437
    type: master_index
    doc: The master index, the 2437 bytes from index_pos on.
types:
  master_index:
    seq:
      - id: banner
        type: short_string(255)
        doc: |
          Text that a DOS console shows when the library file is typed: a new library
          gets one that clears an ANSI screen, names the format and ends with the byte
          0x1A, which stops DOS TYPE before the binary rest. No command reads it from
          the file; zdrtool shows the same default text for the first argument /(C).
      - id: title
        type: short_string(70)
        doc: |
          The library's title, which the listing (zdrtool d) prints. A new library gets
          "Varnolt Zandrel [ZDR] - Data File"; no command changes it.
      - id: file_count
        type: u2
        doc: |
          FileCount: the number of entries in use, rows 1 to FileCount, in the order in
          which their files were added. A new library has 0.
      - id: spare
        size: 4
        doc: |
          Spare: carries no meaning and no command reads it; rewriting a master index
          writes back the bytes read. A new library has four zero bytes.
      - id: next_free
        type: s4
        doc: |
          NextFree: where the data of the next added file goes, counted from IndexPos;
          each added file raises it by that file's Size. A library made at IndexPos 0
          starts with 2437, directly behind the master index; one that zdrtool began at
          another IndexPos starts with IndexPos + 2437, so its data begins at
          2 * IndexPos + 2437 in the file.
      - id: rows
        type: index_entry(_index + 1)
        repeat: expr
        repeat-expr: 100
        doc: |
          The table of 100 rows of 21 bytes; row n (1 to 100) lies at offset
          337 + 21 * (n - 1) of the master index. A new library has every row zero.
    instances:
      entries_in_use:
        value: 'file_count < 100 ? file_count : 100'
        doc: |
          How many rows are entries: FileCount, but never more than the table holds.
  index_entry:
    params:
      - id: number
        type: u1
        doc: The row's number, 1 to 100, as the listing and the messages count.
    seq:
      - id: name
        type: short_string(8)
        doc: |
          Name: the stored file's name before its first dot, cut to 8 characters, upper
          case; empty for a name without a dot.
      - id: ext
        type: short_string(3)
        doc: |
          Ext: the part of the stored file's name after its first dot, cut to 3
          characters, upper case; for a name without a dot, its first three characters.
      - id: offset
        type: s4
        doc: |
          Offset: where the stored data begins, counted from IndexPos.
      - id: size
        type: s4
        doc: |
          Size: the number of stored bytes.
    instances:
      in_use:
        value: number <= _parent.entries_in_use
        doc: Whether this row is an entry (rows 1 to FileCount).
      data_in_file:
        value: |
          offset >= 0 and size >= 0
            and _root.index_pos + offset + size <= _root._io.size
        doc: |
          Whether the stored data lies whole inside the file. A damaged row (a negative
          Offset or Size, or data past the end of the file) has none to read; zdrtool x
          ends such an entry with error 100 (a short read).
      data:
        io: _root._io
        pos: _root.index_pos + offset
        size: size
        if: in_use and data_in_file
        doc: |
          The stored file's bytes: the Size bytes at file position IndexPos + Offset,
          exactly what zdrtool x writes out for this entry. Nothing for a row not in
          use or a damaged one.
  short_string:
    params:
      - id: capacity
        type: u1
        doc: How many character bytes the field holds.
    seq:
      - id: len_text
        type: u1
        doc: The length byte L; 0 to capacity in a library zdrtool wrote.
      - id: text
        size: len_text_kept
        doc: The text, the first L character bytes; all that zdrtool prints or compares.
      - id: unused
        size: capacity - len_text_kept
        doc: The character bytes behind the text; they carry no meaning.
    instances:
      len_text_kept:
        value: 'len_text < capacity ? len_text : capacity'
        doc: |
          The text's length as zdrtool counts it: a length byte above the capacity
          counts as the capacity.
