; A small application for a word-wide (enhanced mid-range) PIC behind a bootloader:
; vectors in the bootloader's pages, the application from word 0x200 (byte 0x400), a
; table that runs across a 64-byte page, code at the end of the flash, user IDs and
; configuration words above 0x8000 (reached through an extended address record).
        list p=16f1938
        #include <p16f1938.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _PWRTE_ON
        __CONFIG _CONFIG2, _LVP_OFF & _PLLEN_OFF
        __IDLOCS 0x1234

        org 0x0000
        goto start
        org 0x0004
        retfie

        org 0x0200
start:  banksel TRISB
        clrf TRISB
        banksel LATB
        movlw 0x55
loop:   movwf LATB
        xorlw 0xFF
        call delay
        goto loop

        org 0x021A
table:  dw 0x1234, 0x2345, 0x0ABC, 0x3FAA, 0x0001, 0x0002, 0x0003, 0x0004
        dw 0x0005, 0x0006, 0x0007, 0x0008, 0x3FFF, 0x0000

        org 0x3FF0
delay:  decfsz WREG, f
        bra delay
        return
        end
