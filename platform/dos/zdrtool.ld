/* ZDRTOOL.EXE, small model: one code segment and one data segment of at most 64 KiB
   each, both addressed from offset 0. The MZ header is written here, so the image needs
   no relocations: the start-up code takes its data segment from SS, which DOS sets from
   the header. The data segment holds the initialised data, then the zeroed data, then
   the heap, then the stack at its top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SEGMENT_LIMIT = 0x10000;
HEADER_SIZE = 32;            /* two paragraphs: the 28 bytes of the header, no relocations */
STACK_SIZE = DEFINED(ZDR_STACK_SIZE) ? ZDR_STACK_SIZE : 0x3000;
DATA_SEGMENT_SIZE = SEGMENT_LIMIT;

SECTIONS
{
  .mz 0 : AT(0)
  {
    SHORT(0x5A4D)                                   /* "MZ" */
    SHORT(zdr_file_size % 512)                        /* bytes in the last page */
    SHORT((zdr_file_size + 511) / 512)                /* pages of 512 bytes */
    SHORT(0)                                        /* relocations */
    SHORT(HEADER_SIZE / 16)                         /* header size in paragraphs */
    SHORT(zdr_extra_paragraphs)                       /* memory needed beyond the image */
    SHORT(zdr_extra_paragraphs)                       /* and no more: the rest stays free */
    SHORT(zdr_data_paragraph)                         /* SS, from the start of the image */
    SHORT(zdr_stack_top)                              /* SP */
    SHORT(0)                                        /* checksum, unused */
    SHORT(_start)                                   /* IP */
    SHORT(0)                                        /* CS, from the start of the image */
    SHORT(0x1C)                                     /* where a relocation table would be */
    SHORT(0)                                        /* overlay number */
    . = HEADER_SIZE;
  }

  .text 0 : AT(HEADER_SIZE)
  {
    KEEP(*(.text.zdr_entry))
    *(.text .text.*)
    zdr_code_end = .;
  }
  zdr_code_size = SIZEOF(.text);
  zdr_data_paragraph = (zdr_code_size + 15) / 16;

  .data 0 : AT(HEADER_SIZE + zdr_data_paragraph * 16)
  {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    zdr_init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    zdr_init_array_end = .;
    . = ALIGN(16);
  }
  zdr_data_size = SIZEOF(.data);
  zdr_file_size = HEADER_SIZE + zdr_data_paragraph * 16 + zdr_data_size;

  .bss (NOLOAD) : ALIGN(16)
  {
    zdr_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    zdr_bss_end = .;
  }
  zdr_bss_size = zdr_bss_end - zdr_bss_start;
  zdr_heap_start = zdr_bss_end;
  zdr_stack_size = STACK_SIZE;
  zdr_stack_bottom = DATA_SEGMENT_SIZE - STACK_SIZE;
  zdr_heap_end = zdr_stack_bottom;
  /* The first push moves SP down from here; the last word of the segment stays unused. */
  zdr_stack_top = DATA_SEGMENT_SIZE - 4;
  zdr_extra_paragraphs = (DATA_SEGMENT_SIZE - zdr_data_size) / 16;

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*)
                *(.gnu.*) *(.got .got.plt .plt .rel.*) }

  ASSERT(zdr_code_size <= SEGMENT_LIMIT, "ZDRTOOL.EXE: the code is larger than its 64 KiB segment")
  ASSERT(zdr_bss_end <= zdr_stack_bottom, "ZDRTOOL.EXE: data and stack are larger than the 64 KiB data segment")
  ASSERT(zdr_heap_end - zdr_heap_start >= 0x4000, "ZDRTOOL.EXE: less than 16 KiB of the data segment is left for the heap")
}
