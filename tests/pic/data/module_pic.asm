; A module PIC application as its bootloader expects it: everything from word 0x200 (image
; byte 0x400) up, the vectors moved into the application area, a table that runs across a
; page, a routine in the last page of the application area (word 0xFE0) and the
; configuration words above 0x8000, which no bootloader page reaches.
        list p=16f1938
        #include <p16f1938.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _PWRTE_ON
        __CONFIG _CONFIG2, _LVP_OFF & _PLLEN_OFF

        org 0x0200
        goto start
        org 0x0204
        retfie

start:  banksel TRISB
        clrf TRISB
        banksel LATB
        movlw 0x21
loop:   movwf LATB
        xorlw 0x1E
        call settle
        goto loop

        org 0x0238
table:  dw 0x1234, 0x2345, 0x0ABC, 0x3FAA, 0x0001, 0x0002, 0x0003, 0x0004
        dw 0x0005, 0x0006, 0x0007, 0x0008, 0x3FFF, 0x0000

        org 0x0FE0
settle: decfsz WREG, f
        bra settle
        return
        end
