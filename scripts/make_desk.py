#!/usr/bin/env python3
"""Makes the desk of "make run": the folder that drive C: stands for, and so the program
folder (the program folder follows a mapped drive C:), holding what the program's screens
look for on a sound unit. Only missing files are written: what the operator changed or
saved on the desk stays (a code sub-folder file of an earlier desk that names the folder
without ".\\" is the one exception: it is written again).

What it holds (names as the program looks for them, without regard to case):
- Q3MConfig/Q3MCfg.cfg, the code sub-folder file: "@CODECSUBDIR:Sz:.\\Codec"; and
  Q3MConfig/Q3MParam.prm, the parameter file, empty at first (the program fills it);
- Codec/N4M.rbf.gz: the codec modules' FPGA configuration that the update menu ("*")
  and the dual boot ("b") upload, and Codec/UpdateN4m_1.tar.gz, an update package for
  the update menu's script and file keys; CodecDual/ holds the pair N4M_D.rbf.gz and
  N4M_E.rbf.gz, a code sub-folder of two configurations (the update menu's "*" selects
  it);
- Tamb.dat, the test room's ambient temperature (24 degrees C) for the temperature burn;
- Tq27nID.dat, Tq27qID.dat and Tq27lID.dat, the ID batch files of the codec, host and
  storage board modules: one batch each, the template of the simulated unit's modules;
- picture dump files: D8-mix.f3m, the reference of the Test DMA menu's D8-MIX check (the
  simulated codec modules' test picture, as sim::HostChannels::TestPicture makes it),
  and the pictures its keys 0 to 5 restore, <C><S>-MIX.f3m, -CENY, -PATHO, -PIC1, -PIC2
  and -PIC3, for the standard letters S 0 (525 lines) and 1 (625 lines), C the third
  character of the code sub-folder (C of ".\\Codec"); the pictures the video codec
  menu's HD auto test restores beside D8-MIX.f3m (D8-mix.f3m): D8-PATHO.f3m, the
  references D8-MIX2x.f3m and D8-PATHO2x.f3m and the black picture D8-BLACK.f3m; and
  the pictures the IP module menu's auto tests load beside it: D8-PIC1.f3m, D8-CENY.f3m
  and D8-PIC2.f3m;
- SplBuf0.txt, SplBuf1.txt and SplBuf2.txt, the sample files of the audio test menu's
  buffer fill from a file (1920 samples each);
- MV1495SPI.BIN, the storage board's SAS controller boot image (64 KB) that the SPI
  flash check compares and programs: the image the simulated board's flash holds
  (sim/sas_flash_image.h), so the check finds it sound and programs nothing; and
  RSas2Microcode, the disk-test microcode (16 KB) the microcode download sends: a
  pattern of the desk's own; both behind a name line;
- PIC/: the SDI I/O boards' firmware list N4mTulp_Pic.dat naming the build every
  simulated board runs (T05R01C10L03_0123) with its GS chips' firmware text, the test
  firmware list N4mTulp_Pic_Tst.dat (the SDI I/O board menu's "T" switches to it) naming
  the same build, and that
  build's hex file, holding the application the simulated boards hold (sim/sdi_pic_boot.h:
  16 bytes at 0x800), so that their verify passes; GS121xx.dat, the register set the GS
  unit menu loads into the chips;
- M/FOLBERN OWB UC/TQ27x/PIC/TQ27x.X/dist/default/production/TQ27x.X.production.hex for
  x N, Q and L: the production code of the codec modules', the host board's and the
  storage board's PICs that their menus' verify and flash keys load, holding the
  application the simulated PICs hold as they leave the factory (sim/module_pic.cpp:
  words 0x200 to 0xFFF), so that their verify passes;
- GX12G5_HiR_STD.gxc and GX12G5_HiG_STD.gxc, the standard 12.5G presets that the codec
  modules' IP test menu ("A") sets up and saves: the SFP lanes 17 and 19 at 12.5G;
- M/: drive M: of "make run", with the audio board's image folder
  "FOLBERN OWB/J3M/JTAG_Programmer/epcs_files" holding the files the simulated board's
  flash slots were written from (sim/audio_flash_images.h), so that their verify passes.

Usage: make_desk.py DESK_FOLDER."""
import gzip
import io
import math
import os
import sys
import tarfile

CFG = b"@CODECSUBDIR:Sz:.\\Codec\r\n"
OLD_CFG = b"@CODECSUBDIR:Sz:Codec"


def write(path, data, force=False):
    """Writes the file unless it is there already (force: write it whatever)."""
    if os.path.exists(path) and not force:
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def text(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def settings(desk):
    cfg = os.path.join(desk, "Q3MConfig", "Q3MCfg.cfg")
    old = os.path.exists(cfg) and open(cfg, "rb").read().rstrip(b"\r\n") == OLD_CFG
    write(cfg, CFG, force=old)
    write(os.path.join(desk, "Q3MConfig", "Q3MParam.prm"), b"")


def rbf(seed, size=0x20000):
    """A compressed FPGA configuration: a fixed mtime, so that a file made again is the same."""
    data = bytes((i * 13 + seed * 101 + (i >> 9) * 7) & 0xFF for i in range(size))
    return gzip.compress(data, mtime=0)


def update_package():
    """An update package for the codec modules: its script "UpdateN4m.sh" (the name before
    the package's first "_"), which the module runs after unpacking it."""
    script = b"#!/bin/sh\necho \"UpdateN4m: nothing to update\"\n"
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        info = tarfile.TarInfo("UpdateN4m.sh")
        info.size, info.mode, info.mtime = len(script), 0o755, 0
        tar.addfile(info, io.BytesIO(script))
    return gzip.compress(buffer.getvalue(), mtime=0)


def codec(desk):
    write(os.path.join(desk, "Codec", "N4M.rbf.gz"), rbf(1))
    write(os.path.join(desk, "Codec", "UpdateN4m_1.tar.gz"), update_package())
    write(os.path.join(desk, "CodecDual", "N4M_D.rbf.gz"), rbf(2))
    write(os.path.join(desk, "CodecDual", "N4M_E.rbf.gz"), rbf(3))


# The modules' production records (sim/id_eeprom.cpp): product name, ID, MAC count, PCB,
# batch, and the batch's serial numbers.
MODULES = {
    "Tq27nID.dat": ("TQ27N", 1, 8, 2, 3, (90, 1089), "codec modules"),
    "Tq27qID.dat": ("TQ27Q", 2, 28, 1, 2, (86, 1085), "host board modules"),
    "Tq27lID.dat": ("TQ27L", 3, 6, 1, 1, (90, 1089), "storage board modules"),
}


def id_batch(name, product_id, macs, pcb, batch, serials, kind):
    """One batch: the template of the production record, serial numbers, MAC addresses
    and checksum left 0 (the burn computes them)."""
    size = 60 + 6 * macs
    lines = [f"' ID EEPROM templates of the {kind} ({name})", f"#S{batch}",
             f"#B{batch} {name} batch {batch} - desk unit", f"#N{serials[0]}-{serials[1]}"]
    data = [("checksum", [0, 0, 0, 0]), ("signature", [0x1B, 0x51, 0x4F, 0x4C]), ("layout version", [0, 1]),
            ("size", [size >> 8, size & 0xFF])]
    at = 0
    for comment, values in data:
        for i, v in enumerate(values):
            lines.append(f"{at:02X}: {v}" + (f"   ' {comment}" if i == 0 else ""))
            at += 1
    lines.append(f'{at:02X}: *32"{name}"')
    at += 32
    rest = [("product", [product_id]), ("serial number", [0, 0, 0]), ("PCB", [pcb]), ("batch", [batch]),
            ("reserved", [0, 0]), ("feature", [0, 1, 0, 0]), ("component", [0, 0, 0, 1]),
            ("MAC addresses", [0] * (6 * macs))]
    for comment, values in rest:
        for i, v in enumerate(values):
            lines.append(f"{at:02X}: {v}" + (f"   ' {comment}" if i == 0 else ""))
            at += 1
    assert at == size
    lines.append("#E")
    return text(lines)


def id_batches(desk):
    for file, (name, product_id, macs, pcb, batch, serials, kind) in MODULES.items():
        write(os.path.join(desk, file), id_batch(name, product_id, macs, pcb, batch, serials, kind))


def test_picture(length):
    """The simulated codec modules' test picture (sim::HostChannels::TestPicture)."""
    return bytes((i * 7 + (i >> 8) * 3 + 0x10) & 0xFF for i in range(length))


def f3m(picture):
    """A one-field picture dump file: the field's entry (kind 0x5A, LC in 8-byte units),
    then its records of 2048 bytes."""
    lc = (len(picture) + 7) // 8
    records = (lc + 255) // 256
    entry = bytes([0x5A, 0, 0, 0, lc >> 8, lc & 0xFF, 0, 4])
    return entry + picture.ljust(records * 2048, b"\0")


def pictures(desk):
    write(os.path.join(desk, "D8-mix.f3m"), f3m(test_picture(0x3000)))
    lengths = {"MIX": 0x3000, "CENY": 0x2400, "PATHO": 0x1B00, "PIC1": 0x2800, "PIC2": 0x2C00, "PIC3": 0x3400}
    for letter in "01":
        for name, length in lengths.items():
            write(os.path.join(desk, f"C{letter}-{name}.f3m"), f3m(test_picture(length)))


def auto_test_pictures(desk):
    """The pictures the HD auto test restores beside its source picture D8-<kind>.f3m: its
    reference D8-<kind>2x.f3m, the source encoded twice (the simulated codec records what
    it plays byte for byte, so the source itself), and the black picture D8-BLACK.f3m. The
    PATHO source is the test picture of the length the test compares (0xD8 bursts); the
    MIX source is D8-mix.f3m."""
    patho = f3m(test_picture(0xD8 * 128))
    write(os.path.join(desk, "D8-PATHO.f3m"), patho)
    write(os.path.join(desk, "D8-PATHO2x.f3m"), patho)
    write(os.path.join(desk, "D8-MIX2x.f3m"), f3m(test_picture(0x3000)))
    # Video black (Y 0x10) of a short field.
    write(os.path.join(desk, "D8-BLACK.f3m"), f3m(bytes([0x10]) * 0x800))


def ip_auto_test_pictures(desk):
    """The pictures the IP module menu's auto tests load beside D8-mix.f3m: the test
    picture in the lengths of the standard letters' PIC1, CENY and PIC2 (each field fits
    the tests' 0x4000 steps of picture memory)."""
    for name, length in (("PIC1", 0x2800), ("CENY", 0x2400), ("PIC2", 0x2C00)):
        write(os.path.join(desk, f"D8-{name}.f3m"), f3m(test_picture(length)))


def sample_files(desk):
    """Sines of 4, 8 and 16 periods over the 1920 samples the buffer fill takes from a file,
    24 bits, one sample a line as "0x" and six hexadecimal digits."""
    for n, periods in ((0, 4), (1, 8), (2, 16)):
        lines = []
        for i in range(1920):
            v = int(round(0x3FFFFF * math.sin(2 * math.pi * periods * i / 1920))) & 0xFFFFFF
            lines.append(f"0x{v:06X}")
        write(os.path.join(desk, f"SplBuf{n}.txt"), text(lines))


# The audio board's flash slots (sim/audio_flash_images.h): file, FPGA image, length.
AUDIO_SLOTS = [("J3M_Boot_1_0_4_2.jic", True, 0x3000), ("J3M_Appli_3_4_2_7.jic", True, 0x3000),
               ("J3M_Appli_3_3_1_5.jic", True, 0x3000), ("J3M_Appli_3_2_0_8.jic", True, 0x3000),
               ("J3M_Nios_5_6_1_0.bin", False, 0x800), ("J3M_Nios_5_5_0_2.bin", False, 0x800)]
END_RUN = 255


def audio_image_file(slot, fpga, length):
    """The file a slot was written from: its data bytes (i x 37 + slot x 11 + i / 256); an
    FPGA image file starts with the JIC header (FF 6A at 31 and 32, the bytes the download
    patches left as the board holds them) and ends with a run of 0xFF."""
    image = bytearray((i * 37 + slot * 11 + i // 256) & 0xFF for i in range(length))
    if not fpga:
        return bytes(image)
    image[0:31] = bytes(31)
    image[31], image[32] = 0xFF, 0x6A
    image[41] |= 0x08
    image[73], image[74] = 0, 0  # the download writes the header's CRC-16 here
    image[length - END_RUN - 1] = 0
    image[length - END_RUN:] = b"\xff" * END_RUN
    return bytes(image) + b"\xff" * 1024


def audio_images(desk):
    folder = os.path.join(desk, "M", "FOLBERN OWB", "J3M", "JTAG_Programmer", "epcs_files")
    for slot, (name, fpga, length) in enumerate(AUDIO_SLOTS):
        write(os.path.join(folder, name), audio_image_file(slot, fpga, length))


def storage_images(desk):
    """The storage board's controller image (as sim::SasControllerImage makes it) and
    disk-test microcode: a name line, then a pattern up to the size."""
    for name, size, seed in (("MV1495SPI.BIN", 0x10000, 0x5A), ("RSas2Microcode", 0x4000, 0x33)):
        head = f"q3m desk {name}\n".encode("ascii")
        body = bytes((i * 29 + (i >> 9) * 5 + seed) & 0xFF for i in range(size - len(head)))
        write(os.path.join(desk, name), head + body)


def intel_hex(data, start, record=16):
    """Intel HEX text of data from byte address start (below 64 KB): data records of
    record bytes, then the end record."""
    lines = []
    for at in range(0, len(data), record):
        chunk = data[at:at + record]
        rec = bytes([len(chunk), (start + at) >> 8 & 0xFF, (start + at) & 0xFF, 0]) + chunk
        lines.append(f":{rec.hex().upper()}{(-sum(rec)) & 0xFF:02X}")
    return text(lines + [":00000001FF"])


# The build every simulated SDI I/O board runs: type 5, revision 1, component 0x10,
# bootloader 3, firmware 0123.
PIC_KEY = "T05R01C10L03_0123"


def pic_firmware(desk):
    """The firmware list of the SDI I/O boards' menus (the build, then the GS chips'
    firmware text) and the hex file it names (the boards' application: eight words of 14
    bits at 0x800, sim::SdiBootloader's AppByte, then the end record); the GS chips'
    register set."""
    fw_list = text([PIC_KEY + "  " + "  ".join(["0102-0304"] * 4)])
    for name in ("N4mTulp_Pic.dat", "N4mTulp_Pic_Tst.dat"):
        write(os.path.join(desk, "PIC", name), fw_list)
    write(os.path.join(desk, "PIC", PIC_KEY + ".hex"), intel_hex(bytes(range(0x10, 0x20)), 0x800))
    write(os.path.join(desk, "GS121xx.dat"),
          text(["#GS12141 desk unit", '<REG name="CTRL" addr="1E" data="0" />',
                '<REG name="EQ_GAIN" addr="732A" data="207" />', '<REG name="_VERSION" addr="81" data="0" />']))


# The application area of the FPGA modules' PICs (14-bit words), and the word each holds
# as the simulated PIC leaves the factory (sim::ModulePic::FactoryWord).
MODULE_PIC_APP = range(0x200, 0x1000)


def module_pic_factory_word(word):
    return (word * 7 + 0x123) & 0x3FFF


def module_pic_code(desk):
    """The production hex files of the codec modules' (TQ27N), the host board's (TQ27Q)
    and the storage board's (TQ27L) PICs: the factory application, each word two bytes,
    low byte first, at byte address twice the word's."""
    data = b"".join(module_pic_factory_word(w).to_bytes(2, "little") for w in MODULE_PIC_APP)
    for board in ("TQ27N", "TQ27Q", "TQ27L"):
        folder = os.path.join(desk, "M", "FOLBERN OWB UC", board, "PIC", board + ".X", "dist", "default",
                              "production")
        write(os.path.join(folder, board + ".X.production.hex"), intel_hex(data, 2 * MODULE_PIC_APP[0]))


# The standard 12.5G presets: the FPGA's output swing of each.
STD_PRESETS = (("GX12G5_HiR_STD.gxc", 26), ("GX12G5_HiG_STD.gxc", 22))


def std_presets(desk):
    """The transceiver configuration files of the standard presets: the SFP lanes 17 and 19
    at 12.5G (speed code 7) both ways."""
    for name, vod in STD_PRESETS:
        write(os.path.join(desk, name),
              text(["#GXData_V0", "#LCH 17,19", "GP_RX_LNK_SPEED = 7", "GP_TX_LNK_SPEED = 7", "TULP_RX_CLTE = 0xFF",
                    "TULP_TX_VOD = 5", "FPGA_DFE_NTAP = 3", f"FPGA_TX_VOD = {vod}", "FPGA_RX_DCG = 6"]))


def main():
    if len(sys.argv) != 2:
        print("usage: make_desk.py DESK_FOLDER", file=sys.stderr)
        return 2
    desk = sys.argv[1]
    os.makedirs(desk, exist_ok=True)
    settings(desk)
    codec(desk)
    write(os.path.join(desk, "Tamb.dat"), text(["24"]))
    id_batches(desk)
    pictures(desk)
    auto_test_pictures(desk)
    ip_auto_test_pictures(desk)
    sample_files(desk)
    audio_images(desk)
    storage_images(desk)
    pic_firmware(desk)
    module_pic_code(desk)
    std_presets(desk)
    return 0


if __name__ == "__main__":
    sys.exit(main())
