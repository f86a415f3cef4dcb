; The title's animation as a DOS program, to measure DOSBox beside the
; game: VGA mode 13h, a still background, a 31x25 window sliding along a
; band of stripes (3 pixels a tick, about the game's 200 a second) at
; 78,100 and a 31x24 tile at 218,100 that changes every 7 ticks (the
; game's 21 frames of 5 ms). The timer runs at 70 ticks a second, the
; VGA's refresh, and the CPU halts between ticks, so DOSBox idles as the
; game does between frames. Any key ends it. Assembled with -DNOTE it also
; holds a note on the OPL2 (ports 388h/389h) until it ends, so that DOSBox
; emulates the chip all the while, as it must beside the game's music.
; With -DPROMPT as well it only starts the note and goes back to the DOS
; prompt, the note still held: DOSBox's still screen with its OPL playing.
;   nasm -f bin -o title.com title.asm
;   nasm -f bin -DNOTE -o note.com title.asm
;   nasm -f bin -DNOTE -DPROMPT -o prompt.com title.asm
        cpu     8086
        org     100h

TICK_HZ         equ 70
DIVISOR         equ 1193182 / TICK_HZ
STRIP_X         equ 78
STRIP_Y         equ 100
STRIP_W         equ 31
STRIP_H         equ 25
STRIP_LAST      equ 249
STRIP_STEP      equ 3
TILE_X          equ 218
TILE_Y          equ 100
TILE_W          equ 31
TILE_H          equ 24
TILE_TICKS      equ 7

OPL_INDEX       equ 388h

start:
%ifdef PROMPT
        mov     si, note_on
        call    opl_writes
        mov     ax, 4C00h
        int     21h
%endif
        mov     ax, 0013h
        int     10h
        mov     ax, 0A000h
        mov     es, ax
        call    background
%ifdef NOTE
        mov     si, note_on
        call    opl_writes
%endif

        ; The timer interrupt: ours counts ticks and passes every 18.2 Hz
        ; share on to the BIOS, so DOS keeps its time.
        cli
        push    es
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:8 * 4]
        mov     [old_timer], ax
        mov     ax, [es:8 * 4 + 2]
        mov     [old_timer + 2], ax
        mov     word [es:8 * 4], timer
        mov     [es:8 * 4 + 2], cs
        pop     es
        mov     al, 36h
        out     43h, al
        mov     ax, DIVISOR
        out     40h, al
        mov     al, ah
        out     40h, al
        sti

frame:
        hlt
        mov     ax, [ticks]
        cmp     ax, [drawn]
        je      frame
        mov     [drawn], ax
        call    strip
        dec     byte [tile_wait]
        jnz     .keys
        mov     byte [tile_wait], TILE_TICKS
        call    tile
.keys:
        mov     ah, 1
        int     16h
        jz      frame
        xor     ah, ah
        int     16h

%ifdef NOTE
        mov     si, note_off
        call    opl_writes
%endif
        ; The timer and its vector as they were, the text screen, exit.
        cli
        mov     al, 36h
        out     43h, al
        xor     al, al
        out     40h, al
        out     40h, al
        xor     ax, ax
        mov     es, ax
        mov     ax, [old_timer]
        mov     [es:8 * 4], ax
        mov     ax, [old_timer + 2]
        mov     [es:8 * 4 + 2], ax
        sti
        mov     ax, 0003h
        int     10h
        mov     ax, 4C00h
        int     21h

; Rows of slowly changing colour, drawn once.
background:
        xor     di, di
        xor     dx, dx
.row:
        mov     al, dl
        mov     cl, 3
        shr     al, cl
        add     al, 32
        mov     cx, 320
        rep     stosb
        inc     dx
        cmp     dx, 200
        jb      .row
        ret

; The 31x25 window onto a band of stripes, STRIP_STEP further each tick.
strip:
        mov     di, STRIP_Y * 320 + STRIP_X
        xor     dx, dx
.row:
        mov     bx, [strip_at]
        add     bx, dx
        mov     cx, STRIP_W
.pixel:
        mov     al, bl
        shr     al, 1
        shr     al, 1
        and     al, 15
        add     al, 64
        stosb
        inc     bx
        loop    .pixel
        add     di, 320 - STRIP_W
        inc     dx
        cmp     dx, STRIP_H
        jb      .row
        mov     ax, [strip_at]
        add     ax, STRIP_STEP
        cmp     ax, STRIP_LAST
        jbe     .kept
        sub     ax, STRIP_LAST + 1
.kept:
        mov     [strip_at], ax
        ret

; A new tile: one of 64 colours, dark at its left and right edges.
tile:
        mov     al, [tile_colour]
        mov     ah, 5
        mul     ah
        add     al, 17
        mov     [tile_colour], al
        and     al, 63
        add     al, 128
        mov     bl, al
        mov     di, TILE_Y * 320 + TILE_X
        mov     dx, TILE_H
.row:
        mov     al, bl
        mov     cx, TILE_W
        rep     stosb
        mov     byte [es:di - TILE_W], 0
        mov     byte [es:di - 1], 0
        add     di, 320 - TILE_W
        dec     dx
        jnz     .row
        ret

%ifdef NOTE
; Register, value pairs from SI to a register 0, each pair with the
; index port's reads as the wait the chip asks for after a write.
opl_writes:
        mov     dx, OPL_INDEX
.pair:
        lodsw
        test    al, al
        jz      .done
        out     dx, al
        in      al, dx
        in      al, dx
        in      al, dx
        in      al, dx
        in      al, dx
        in      al, dx
        inc     dx
        mov     al, ah
        out     dx, al
        dec     dx
        mov     cx, 36
.wait:
        in      al, dx
        loop    .wait
        jmp     .pair
.done:
        ret

; Channel 0: both operators sustained at full level, a held note of about
; 309 Hz (F-number 408, block 4); the key released at the end.
note_on         db 20h, 21h, 23h, 21h, 40h, 10h, 43h, 00h, 60h, 0F0h, 63h, 0F0h
                db 80h, 77h, 83h, 77h, 0C0h, 01h, 0A0h, 98h, 0B0h, 31h, 0, 0
note_off        db 0B0h, 11h, 0, 0
%endif

timer:
        push    ax
        inc     word [cs:ticks]
        mov     ax, [cs:bios_share]
        add     ax, DIVISOR
        mov     [cs:bios_share], ax
        pop     ax                      ; keeps the carry
        jc      .bios
        push    ax
        mov     al, 20h
        out     20h, al
        pop     ax
        iret
.bios:
        jmp     far [cs:old_timer]

ticks           dw 0
drawn           dw 0
bios_share      dw 0
strip_at        dw 0
tile_wait       db 1
tile_colour     db 0
old_timer       dd 0
