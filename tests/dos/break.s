# BREAK.COM, a DOS program for the DOS suite: runs another program as if Ctrl-C were
# pressed at its first read of standard input. DOS raises int 23h when it meets Ctrl-C
# at a console read and carries on with the read once the handler returns; DOSBox takes
# no key without a display, so this does the same from a hook on int 21h.
#   BREAK PROGRAM.EXE [TAIL]
# It ends with the program's exit status, or 254 when the program could not be started.
        .code16
        .text
        .globl _start
_start:
        mov $0x0ffe, %sp
        mov $0x4a00, %ax            # keep 4 KiB (this program and its stack), so the
        mov $0x100, %bx             # program to run finds the memory free
        int $0x21

        mov $0x81, %si              # the tail: blanks, the program's name, its tail
skip_blanks:
        lodsb
        cmp $' ', %al
        je skip_blanks
        dec %si
        mov %si, name
find_name_end:
        lodsb
        cmp $' ', %al
        je name_end
        cmp $0x0d, %al
        jne find_name_end
name_end:
        dec %si
        mov %si, %bx                # where the name ends: its 0 goes there
        mov $tail + 1, %di
        xor %cx, %cx
copy_tail:
        lodsb
        stosb
        cmp $0x0d, %al
        je tail_copied
        inc %cx
        jmp copy_tail
tail_copied:
        mov %cl, tail
        movb $0, (%bx)

        mov %cs, params + 4
        mov %cs, params + 8
        mov %cs, params + 12

        mov $0x3521, %ax
        int $0x21
        mov %bx, old21
        mov %es, old21 + 2
        push %cs
        pop %es
        mov $0x2521, %ax
        mov $hook, %dx
        int $0x21

        mov $0x4b00, %ax
        mov name, %dx
        mov $params, %bx
        int $0x21
        cli                         # DOS kept no register but CS:IP across the run
        mov %cs, %ax
        mov %ax, %ds
        mov %ax, %es
        mov %ax, %ss
        mov $0x0ffe, %sp
        sti
        mov $0xfe, %bl
        jc unhook
        mov $0x4d00, %ax
        int $0x21
        mov %al, %bl
unhook:
        push %ds
        lds old21, %dx
        mov $0x2521, %ax
        int $0x21
        pop %ds
        mov %bl, %al
        mov $0x4c, %ah
        int $0x21

# int 21h: the first read of handle 0 (function 3Fh) raises int 23h, as Ctrl-C typed at
# the console does, then goes on to DOS with the caller's registers.
hook:
        cmpb $0, %cs:fired
        jne chain
        cmp $0x3f, %ah
        jne chain
        cmp $0, %bx
        jne chain
        movb $1, %cs:fired
        int $0x23
chain:
        ljmp *%cs:old21

name:   .word 0
old21:  .long 0
fired:  .byte 0
params: .word 0                     # the environment: a copy of this one's
        .word tail, 0
        .word 0x5c, 0
        .word 0x6c, 0
tail:   .space 130
