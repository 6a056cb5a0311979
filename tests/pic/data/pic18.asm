; A small application for a byte-wide PIC18 behind a bootloader: the reset vector in the
; bootloader's page, the application from byte 0x800, a byte table that runs across a
; 64-byte page, EEPROM data at 0xF00000 and configuration bytes at 0x300000.
        list p=18f45k22
        #include <p18f45k22.inc>
        config FOSC = INTIO67, WDTEN = OFF, LVP = OFF, PBADEN = OFF

        org 0x0000
        goto start

        org 0x0800
start:  clrf TRISB, ACCESS
        movlw 0x55
loop:   movwf LATB, ACCESS
        xorlw 0xFF
        rcall delay
        bra loop
delay:  decfsz WREG, F, ACCESS
        bra delay
        return

        org 0x0836
table:  db 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E

        org 0xF00000
        de 0x11, 0x22, 0x33
        end
