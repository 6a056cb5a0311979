// The keys a scenario may set. A model that needs a new key adds its row here.
#include "sim/codec_mvp.h"
#include "sim/scenario.h"
#include "sim/codec_software.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr const char* kPciEntries =
    "InitPCIAccess|Close|ReadDW|WriteDW|ReadW|WriteW|ReadB|WriteB|ReadDWBuffer|WriteDWBuffer|"
    "AllocateMemory|ReleaseMemory|ReadWriteConfigSpace|Mmap|MUnmap";
constexpr const char* kRailsForm = "at most 7 decimal volts from 0 to 5 or -";
constexpr const char* kRecSampleForm =
    "<channel>:<position> entries in hexadecimal, channel 0 to BF, position 0 to 12BF";
constexpr const char* kInputsForm = "<module>:<input>:<byte> entries in hexadecimal, module 0 to 7, input 0 to 13";

// A constant table: nothing to build when the first scenario is made.
constexpr KeyDef kKeys[] = {
    // The PCIe device and the two libraries.
    {"pci.device", KeyKind::Choice, "present", "present|absent"},
    {"pci.map", KeyKind::Choice, "ok", "ok|refused"},
    {"pci.library", KeyKind::Choice, "present", "present|missing"},
    {"pci.library.lacks", KeyKind::Names, "none", kPciEntries},
    {"boot.library", KeyKind::Choice, "present", "present|missing|unloadable"},
    {"boot.library.lacks", KeyKind::Names, "none", "_N4MBoot@8|_InitPCIe@4"},

    // Host board: the flag byte of legacy port 0x2A5 and its processor.
    {"host.flags", KeyKind::Number, "0x0A", "", 0, 255},
    // running: answers every command; silent: never answers; error: answers the
    // command host.cpu.fault_cmd (-1: every command) with host.cpu.status; unbooted:
    // answers nothing until the host boot tool has booted the board. The host FPGA
    // answers the single accesses to its own registers (0xFF200000 up) in every state.
    {"host.cpu", KeyKind::Choice, "running", "running|silent|error|unbooted"},
    // The codec base ID of the host FPGA's codec video block (host address 0xFF230030).
    {"host.codec_base_id", KeyKind::Number, "0x33323130", "", 0, 0xFFFFFFFFL},
    {"host.cpu.status", KeyKind::Number, "3", "", 1, 15},
    {"host.cpu.fault_cmd", KeyKind::Number, "-1", "", -1, 255},
    // Microcontroller version (major.minor) and date bytes of command 0x01.
    {"host.uc.version", KeyKind::Bytes, "01.03", "", 0, 0, 2},
    {"host.uc.date", KeyKind::Bytes, "22-10-18", "", 0, 0, 3},
    // A slow processor: after each doorbell the handshake byte still shows the pending
    // mark for this many reads (a wait of n polls needs 2n reads).
    {"host.cpu.busy_reads", KeyKind::Number, "0", "", 0, 100000000},
    // A late processor: after the unit is built and after each release from reset it
    // answers no command for this many ms of the clock.
    {"host.cpu.start_ms", KeyKind::Number, "0", "", 0, 600000},
    // Bus time of one read of the handshake and reply bytes under the virtual clock, in
    // ns: 893 makes the 560 poll pairs of a millisecond take one. 0: reads are instant.
    {"host.cpu.read_ns", KeyKind::Number, "893", "", 0, 1000000},
    // Devices on the host processor's I2C buses: "<bus>:<address>" entries in
    // hexadecimal, 8-bit address form, separated by blanks or commas ("1:A0 0:30").
    {"host.i2c", KeyKind::List, "", "<bus>:<address> entries in hexadecimal", 0, 0, 0, CheckBusAddresses},
    // The DS125VE410 retimers of the host-to-storage link on the host board module's I2C
    // buses (entries as for host.i2c; a device host.i2c places at an address keeps it).
    {"host.ve410", KeyKind::List, "0:30", "<bus>:<address> entries in hexadecimal", 0, 0, 0, CheckBusAddresses},
    // The host board's own I2C devices: buses whose every transaction ends busy (status
    // 1), devices taken away ("<bus>:<address>" entries as for host.i2c), and the
    // real-time clock at 0:A2: its seconds ahead of the PC's clock at the start, and
    // whether it counts.
    {"host.i2c.busy", KeyKind::Names, "none", "0|1"},
    {"host.i2c.absent", KeyKind::List, "", "<bus>:<address> entries in hexadecimal", 0, 0, 0, CheckBusAddresses},
    {"host.rtc.offset", KeyKind::Number, "0", "", -3000000000L, 3000000000L},
    {"host.rtc", KeyKind::Choice, "running", "running|stopped"},
    // Status requests of the module-DPRAM queue that answer "not yet executed" after
    // each queue sent.
    {"host.mdprv.busy", KeyKind::Number, "0", "", 0, 1000000},
    // Host SDRAM: the size the simple test covers (MB); faulty 32-bit words as
    // "<address>:<bits>" entries in hexadecimal, separated by blanks or commas, the bits
    // reading back inverted ("100000:1 3FFFFFC:80000000"); and the length of one pass of
    // the loop test in the program's reads of the handshake and live bytes.
    {"host.sdram.size", KeyKind::Number, "256", "", 1, 4096},
    {"host.sdram.faults", KeyKind::List, "", "<address>:<bits> entries in hexadecimal, bits not 0", 0, 0, 0,
     CheckSdramFaults},
    // Host picture memory (HBUF): its size in MB (addresses wrap at it: the bits above
    // are not decoded), and 32-bit words whose given bits read back inverted, as
    // "<burst>:<word>:<bits>" entries in hexadecimal ("10:3:1": bit 0 of word 3 of burst
    // 0x10; word 0 holds the burst's first four bytes).
    {"host.hbuf.size", KeyKind::Number, "16384", "", 1, 524288},
    {"host.hbuf.faults", KeyKind::List, "", "<burst>:<word>:<bits> entries in hexadecimal, word 0 to 1F, bits not 0", 0,
     0, 0, CheckHbufFaults},
    // A data bit of every word of the picture memory (0 to 31 of the word as moved, whose
    // first byte is its most significant; -1 none) that reads at the level stuck_level,
    // and a byte-address bit (0 to 38; -1 none) that the memory does not decode, so that
    // the addresses with it set reach those without it.
    {"host.hbuf.stuck_bit", KeyKind::Number, "-1", "", -1, 31},
    {"host.hbuf.stuck_level", KeyKind::Number, "0", "", 0, 1},
    {"host.hbuf.address_line", KeyKind::Number, "-1", "", -1, 38},
    {"host.sdram.loop_reads", KeyKind::Number, "1120", "", 1, 100000000},
    // The 32 KB DPRAM of the host window (the mailbox, bytes 0 to 0x7FFF) as the PC reads
    // it: "<offset>:<bits>" entries in hexadecimal, the bits of that byte reading back
    // inverted ("200:1"); the host processor reads the bytes as written.
    {"host.dpr.faults", KeyKind::List, "", "<offset>:<bits> entries in hexadecimal, offset 0 to 7FFF, bits 1 to FF", 0,
     0, 0, CheckPcDprFaults},
    // A table the host board keeps in its mailbox area: hexadecimal 32-bit words, placed
    // low byte first from window offset 0x7C00 when the unit is built (at most 255).
    {"host.dpr_table", KeyKind::List, "", "hexadecimal 32-bit words, at most 255", 0, 0, 0, CheckDprTable},
    // The host board's 8 KB DPRAM (register pairs 0x350, 0x354, 0x356 and host address
    // 0xFF228000): a data bit of every byte (0 to 7; -1 none) that reads at the level
    // stuck_level, and an address line (0 to 12; -1 none) that is not decoded, so that
    // the offsets with it set reach those without it.
    {"host.dpr8k.stuck_bit", KeyKind::Number, "-1", "", -1, 7},
    {"host.dpr8k.stuck_level", KeyKind::Number, "0", "", 0, 1},
    {"host.dpr8k.address_line", KeyKind::Number, "-1", "", -1, 12},
    // A text that line 5 of the host board's serial line logger receives (at 115200
    // baud) each time the logger starts listening to that line.
    {"host.serlog.text", KeyKind::Text, "", ""},
    // The host FPGA's pattern generator: its error status (host address 0x105; bit 7
    // pvid, bit 6 vlock, bit 5 erpvid, bits 4-0 the CRC errors).
    {"host.patgen.status", KeyKind::Number, "0xC0", "", 0, 255},
    // Time the host board's Linux takes to run the script of a download before it
    // acknowledges the end step, in ms of the program's handshake polls.
    {"host.linux.script_ms", KeyKind::Number, "0", "", 0, 600000},

    // The audio board behind the audio FPGA's DPRAM window: its processor answers the
    // command mailbox (running) or never (silent); the sub-command of command 15 that it
    // answers with audio.status instead of doing its work (-1: none); the reads of the
    // command byte that still show a command running, and an erase; the firmware numbers
    // of its version block (bytes 0 to 15: processor revision major, minor, build,
    // revision, build date, FPGA identifier, PCB, RBF and microcode versions); the flash
    // IDs (CID, SID); the sequence it expects before it takes flash writes and erases;
    // its flash as shipped (every slot holding an image behind a valid descriptor) or
    // erased (all 0xFF).
    {"audio", KeyKind::Choice, "running", "running|silent"},
    // The host board's audio FPGA (the ZOVE FPGA) as its window's bytes 254, 253 and 252
    // show it at the detection: revision, extension revision (the program manages 0A
    // alone) and second extension; a first byte FE says that no such FPGA is fitted.
    {"audio.fpga.revision", KeyKind::Bytes, "21.0A.05", "", 0, 0, 3},
    {"audio.fault_sub", KeyKind::Number, "-1", "", -1, 255},
    {"audio.status", KeyKind::Number, "0x21", "", 1, 255},
    {"audio.busy_reads", KeyKind::Number, "0", "", 0, 100000000},
    {"audio.erase_reads", KeyKind::Number, "0", "", 0, 100000000},
    {"audio.firmware", KeyKind::Bytes, "02.05.11.03.13.06.19.4A.33.4D.01.02.03.04.05.06", "", 0, 0, 16},
    {"audio.flash_id", KeyKind::Bytes, "20.16", "", 0, 0, 2},
    {"audio.flash", KeyKind::Choice, "shipped", "shipped|erased"},
    {"audio.unlock", KeyKind::Bytes, "4A.33.4D.2D.45.50.43.53.2D.55.4E.4C.4F.43.4B.21.A5.5A", "", 0, 0, 18},
    // The audio path behind the host board's status command 0x9A (sim/audio_path.h):
    // the inputs hear their outputs looped back (on) or nothing (off); an offset added to
    // every peak that carries audio; peaks the block shows for single sources whatever
    // they carry ("<source>:<byte>" entries in hexadecimal, "E2:00" host channel 10);
    // the digital audio receiver's status bytes ("<index>:<byte>" entries in
    // hexadecimal, index 0 to 3F, the others 0); the lock bytes (lock status, "Atfgir",
    // "Iwph", lock error count).
    {"audio.loop", KeyKind::Choice, "on", "on|off"},
    {"audio.level_offset", KeyKind::Number, "0", "", -255, 255},
    {"audio.peaks", KeyKind::List, "", "<source>:<byte> entries in hexadecimal, source 0 to 197 or 200 to 27F", 0, 0,
     0, CheckAudioPeaks},
    {"audio.rx_status", KeyKind::List, "2:0B 4:40 5:14 6:07 7:02", "<index>:<byte> entries in hexadecimal, index 0 to 3F",
     0, 0, 0, CheckAudioRxBytes},
    {"audio.lock", KeyKind::Bytes, "00.00.00.00", "", 0, 0, 4},
    // Faults of what the record groups receive (sim/audio_record.h): samples a record
    // channel leaves out, takes twice, or carries with a wrong channel tag
    // ("<channel>:<position>" in hexadecimal, the host channel 0 to BF and the sample's
    // place in the five-field sequence 0 to 12BF); the sequence number and the sample
    // count that the header of a field slot shows ("<slot>:<value>", slot 0 to 4).
    {"audio.rec.drop", KeyKind::List, "", kRecSampleForm, 0, 0, 0, CheckAudioRecSamples},
    {"audio.rec.repeat", KeyKind::List, "", kRecSampleForm, 0, 0, 0, CheckAudioRecSamples},
    {"audio.rec.tag", KeyKind::List, "", kRecSampleForm, 0, 0, 0, CheckAudioRecSamples},
    {"audio.rec.seq", KeyKind::List, "", "<slot>:<number> entries in hexadecimal, slot 0 to 4, number 0 to 7", 0, 0,
     0, CheckAudioRecSeqs},
    {"audio.rec.count", KeyKind::List, "", "<slot>:<count> entries in hexadecimal, slot 0 to 4, count 0 to 3FF", 0, 0,
     0, CheckAudioRecCounts},
    // The audio board's link to the codec boards: the six link phases it measures
    // (registers 48 to 53), one entry of six hexadecimal values separated by "/" for
    // each pass of the program's phase screen (a write of register 45 starts the next
    // entry, the list over and over; one entry keeps them fixed); and DPRAM bits that
    // read back stuck at 0 and at 1 (masks of the bits of every byte).
    {"audio.link_phases", KeyKind::List, "0/0/0/0/0/0", "<p0>/<p1>/<p2>/<p3>/<p4>/<p5> entries in hexadecimal", 0,
     0, 0, CheckLinkPhases},
    {"audio.dpram.stuck0", KeyKind::Number, "0", "", 0, 255},
    {"audio.dpram.stuck1", KeyKind::Number, "0", "", 0, 255},
    // The audio board's remote-update logic as its version block shows it: the mode (0
    // the bootloader runs, 1 an application without watchdog, 3 with it), the cause of
    // the last reconfiguration, the three states C, B and A (a condition byte and a
    // 24-bit value each, of which the block carries bits 23-16 and 7-0), the four
    // watchdog words; and the time the board stays silent
    // after a load from its flash, in ms of the clock. A load from address 0 starts the
    // bootloader (mode 0), one from a slot's image address the application (mode 3).
    // The host board's audio player (sim/nios_player.h): reads of the command status that
    // still show pending after a command, the version bytes it answers, reads of the
    // processed counter before a posted mailbox counts as processed (-1: never), and its
    // four dropped-mailbox counters; the status its commands end with (0 good).
    {"nios.answer_reads", KeyKind::Number, "3", "", 0, 100000000},
    {"nios.status", KeyKind::Number, "0", "", 0, 254},
    {"nios.version", KeyKind::Bytes, "01.04.12", "", 0, 0, 3},
    {"nios.process_reads", KeyKind::Number, "2", "", -1, 100000000},
    {"nios.dropped.too_long", KeyKind::Number, "0", "", 0, 0xFFFFFFFFL},
    {"nios.dropped.dma_in_timeout", KeyKind::Number, "0", "", 0, 0xFFFFFFFFL},
    {"nios.dropped.dma_in_bad", KeyKind::Number, "0", "", 0, 0xFFFFFFFFL},
    {"nios.dropped.dma_out_timeout", KeyKind::Number, "0", "", 0, 0xFFFFFFFFL},
    {"audio.ru.mode", KeyKind::Number, "1", "", 0, 255},
    {"audio.ru.status", KeyKind::Number, "0", "", 0, 255},
    {"audio.ru.state_c", KeyKind::List, "00:000000", "<condition>:<value> in hexadecimal, one entry", 0, 0, 0,
     CheckRuState},
    {"audio.ru.state_b", KeyKind::List, "00:000000", "<condition>:<value> in hexadecimal, one entry", 0, 0, 0,
     CheckRuState},
    {"audio.ru.state_a", KeyKind::List, "00:000000", "<condition>:<value> in hexadecimal, one entry", 0, 0, 0,
     CheckRuState},
    {"audio.ru.watchdog", KeyKind::List, "0000 0000 0000 0000", "four 16-bit words in hexadecimal", 0, 0, 0,
     CheckWatchdogWords},
    {"audio.restart_ms", KeyKind::Number, "2000", "", 0, 600000},

    // Boot time of the boards after each release of the unit reset, in ms of the clock:
    // until then the board reads its ID as 0xFF (-1: it never comes back).
    {"unit.boot_ms.genlock", KeyKind::Number, "0", "", -1, 600000},
    {"unit.boot_ms.codec", KeyKind::Number, "0", "", -1, 600000},
    {"unit.boot_ms.q4m", KeyKind::Number, "0", "", -1, 600000},

    // Genlock board on legacy port 0x300: its presence and its ID byte (port 0x303).
    {"genlock", KeyKind::Choice, "present", "present|absent"},
    {"genlock.id", KeyKind::Number, "0xD0", "", 0, 255},
    // The standard it generates (timing of its vertical counter, standard flags and
    // output-standard word), and whether the counter runs or stands still.
    {"genlock.std", KeyKind::Choice, "625i", "625i|525i|1080i50|1080i59|720p50|720p59|1080p50|1080p59"},
    {"genlock.counter", KeyKind::Choice, "running", "running|stopped"},
    // Bus time of one read of the genlock ports under the virtual clock, in ns.
    {"genlock.read_ns", KeyKind::Number, "893", "", 0, 1000000},
    // The reference at the genlock input: "output" (the standard it generates at
    // start), "none" (no signal) or a standard; whether the PLL locks to it; the DAC
    // of the PLL at start.
    {"genlock.ref", KeyKind::Choice, "output",
     "output|none|625i|525i|1080i50|1080i59|720p50|720p59|1080p50|1080p59"},
    {"genlock.lock", KeyKind::Choice, "locked", "locked|unlocked"},
    {"genlock.dac", KeyKind::Number, "2048", "", 0, 65535},

    // Codec modules fitted: bit n = module n.
    {"codec.modules", KeyKind::Number, "0xFF", "", 0, 255},
    // Fill level of every codec module's 12G split FIFO (10 bits, middle 512).
    {"codec.split_fifo.level", KeyKind::Number, "512", "", 0, 1023},
    // The audio unit of every codec module (embedder and de-embedder): the data phase
    // settings 0 to F at which it reports good data ("<module>:<first>:<last>" entries
    // in hexadecimal, module 0 to 7 or "*" for every module, later entries win; a first
    // above the last: none), and its audio-input phase detector after a PLL reset.
    {"codec.zove.window", KeyKind::List, "*:3:B", "<module>:<first>:<last> entries in hexadecimal, module 0 to 7 or *",
     0, 0, 0, CheckZoveWindows},
    {"codec.zove.detector", KeyKind::Number, "7", "", 0, 15},
    // The delay of every audio of the codec modules' AES67 blocks at the start, in
    // samples at 48 kHz.
    {"codec.aes67.delay", KeyKind::Number, "96", "", 0, 2047},
    // The generation of the codec modules (3 or 4): it decides which devices answer
    // where the two register maps overlap.
    {"codec.generation", KeyKind::Number, "4", "", 3, 4},
    // The MVP blocks of the codec modules (codec_mvp.h): control block words
    // "<module>:<page>:<address>:<value>" (page 1 or 2), the interrupt levels of M + 12,
    // the DDR read's ready bit after this many status reads (-1: never), DDR bytes
    // "<module>:<byte address>:<hex bytes>", and on generation 3 the statistics and final
    // encoding table words "<module>:<channel>:<index>:<value>"; all in hexadecimal.
    {"codec.torm.words", KeyKind::List, "", "<module>:<page>:<address>:<value> entries in hexadecimal, module 0 to 7",
     0, 0, 0, CheckTormWords},
    {"codec.torm.irq", KeyKind::Number, "0x0303", "", 0, 0xFFFF},
    {"codec.mvp.ready_reads", KeyKind::Number, "2", "", -1, 1000000},
    {"codec.mvp.ddr", KeyKind::List, "", "<module>:<byte address>:<hex bytes> entries in hexadecimal, module 0 to 7", 0,
     0, 0, CheckMvpDdrBytes},
    {"codec.stat", KeyKind::List, "", "<module>:<channel>:<index>:<value> entries in hexadecimal, module 0 to 7", 0, 0,
     0, CheckStatWords},
    {"codec.stat.final", KeyKind::List, "", "<module>:<channel>:<index>:<value> entries in hexadecimal, module 0 to 7",
     0, 0, 0, CheckStatWords},
    // DDR memory calibration of the codec modules of codec.ddr.modules (the others are
    // good): good (calibrated), cold (not until asked), never (a calibration never ends),
    // failed (every calibration fails); a calibration takes codec.ddr.cal_reads status
    // reads.
    {"codec.ddr", KeyKind::Choice, "good", "good|cold|never|failed"},
    {"codec.ddr.modules", KeyKind::Number, "0xFF", "", 0, 255},
    {"codec.ddr.cal_reads", KeyKind::Number, "3", "", 0, 1000000},
    // Errors the DDR checks of the codec modules find per read of their counter while
    // they run: "<module>:D:<n>" (DDRD) or "<module>:U:<n>" (DDRU) entries, n in
    // hexadecimal; none by default.
    {"codec.ddr.check_errors", KeyKind::List, "", "<module>:<D or U>:<errors> entries in hexadecimal, module 0 to 7", 0,
     0, 0, CheckDdrCheckErrors},
    // Codec modules whose PICs stay silent from the codec.lost_after-th restart of the
    // modules on (a release of the unit reset or a switch of the module power to on).
    {"codec.lost", KeyKind::Number, "0", "", 0, 255},
    {"codec.lost_after", KeyKind::Number, "1", "", 1, 1000000},
    // Genlock status bits every codec module shows in its register 0x1002.
    {"codec.glk_status", KeyKind::Number, "0", "", 0, 255},
    // The codec buffers of the modules (their DDR memory): "<module>:<address>:<mask>"
    // entries in hexadecimal, the byte at the address reads through the byte-block
    // commands with the bits of the mask inverted ("1:100:04").
    // The video bus of the generation-3 codec modules (codec_n3m_debug.h): bus errors a
    // field counted by an FPGA ("<module>:<G|M|E>:<errors a field>", "1:M:2").
    {"codec.vbus.errors", KeyKind::List, "", "<module>:<G|M|E>:<errors a field> entries, module 0 to 7, errors in hexadecimal",
     0, 0, 0, CheckVbusErrors},
    // 16-bit codec registers whose bits read back 0 ("<module>:<register>:<bits>" in
    // hexadecimal, "0:101C:1").
    {"codec.reg16.stuck", KeyKind::List, "", "<module>:<register>:<bits> entries in hexadecimal, module 0 to 7", 0, 0, 0,
     CheckReg16Stuck},
    {"codec.cbuf.flip", KeyKind::List, "", "<module>:<address>:<mask> entries in hexadecimal, module 0 to 7", 0, 0, 0,
     CheckCbufFlips},
    // The codec channels' runs (codec_runs.h): how many status reads after its start a
    // run has ended, and the modules (bit n = module n) whose runs never end.
    {"codec.run.reads", KeyKind::Number, "2", "", 0, 1000000},
    {"codec.run.stuck", KeyKind::Number, "0", "", 0, 255},
    // Codec modules (bit n = module n) whose DSP log replies claim 40 characters, more
    // than the reply frame holds, whenever they carry any.
    {"codec.dsp_log.overcount", KeyKind::Number, "0", "", 0, 255},
    // Codec modules that refuse every frame (bit n = module n), with this acknowledge.
    {"codec.bad_ack", KeyKind::Number, "0", "", 0, 255},
    {"codec.bad_ack.code", KeyKind::Number, "0x01", "", 1, 254},
    // Codec modules whose code their EPLD loaded (bit n = module n); the others say
    // so when asked for their download mode.
    {"codec.epld", KeyKind::Number, "0xFF", "", 0, 255},
    // Length in bytes of the test picture's field that a recording start writes into
    // picture memory for every field it records (at most one field slot of 512 KB).
    {"codec.record.bytes", KeyKind::Number, "0x3000", "", 0, 0x80000},
    // Faulty recordings: "<module>:<offset>" entries in hexadecimal, the byte at the
    // offset of every field the module records inverted; "<module>:<bytes>" entries,
    // the module's fields that many bytes long whatever it receives (cut, or padded
    // with zeros).
    {"codec.record.flip", KeyKind::List, "", "<module>:<offset> entries in hexadecimal, module 0 to 7", 0, 0, 0,
     CheckModuleNumbers},
    // The one input whose recordings codec.record.flip spoils: channel 0 (input A) or 1
    // (input B); -1 both.
    {"codec.record.flip.channel", KeyKind::Number, "-1", "", -1, 1},
    {"codec.record.length", KeyKind::List, "", "<module>:<bytes> entries in hexadecimal, module 0 to 7", 0, 0, 0,
     CheckModuleNumbers},
    // I2C devices on the codec modules: "<module>:<bus>:<address>" entries in
    // hexadecimal, 8-bit address form, separated by blanks or commas ("0:2:A0").
    {"codec.i2c", KeyKind::List, "", "<module>:<bus>:<address> entries in hexadecimal, module 0 to 7", 0, 0, 0,
     CheckModuleBusAddresses},
    // Codec base boards on legacy ports 0x310 (board 1, modules 0-3) and 0x312 (board 2,
    // modules 4-7): identification registers 0 to 3. An ID of 0xFF leaves the board
    // out; IDE -1 follows codec.modules (bit 6: positions 0 and 1, bit 7: positions 2
    // and 3). Board 1 alone with an RBF below 11 carries the mailbox's common port on
    // 0x310 instead of 0x31E.
    {"codec.base1.id", KeyKind::Number, "0xD0", "", 0, 255},
    {"codec.base1.ide", KeyKind::Number, "-1", "", -1, 255},
    {"codec.base1.rbf", KeyKind::Number, "0x0C", "", 0, 255},
    {"codec.base1.pcb", KeyKind::Number, "0x01", "", 0, 255},
    {"codec.base2.id", KeyKind::Number, "0xD0", "", 0, 255},
    {"codec.base2.ide", KeyKind::Number, "-1", "", -1, 255},
    {"codec.base2.rbf", KeyKind::Number, "0x0C", "", 0, 255},
    {"codec.base2.pcb", KeyKind::Number, "0x01", "", 0, 255},
    // Codec-board mailbox: modules that take a request and never acknowledge it;
    // modules whose ACK still reads busy (0xFF) for codec.mbx.slow_reads reads after
    // each request; the bus time of one read of the codec-board ports in ns.
    {"codec.mbx.silent", KeyKind::Number, "0", "", 0, 255},
    {"codec.mbx.slow", KeyKind::Number, "0", "", 0, 255},
    {"codec.mbx.slow_reads", KeyKind::Number, "0", "", 0, 100000000},
    {"codec.mbx.read_ns", KeyKind::Number, "893", "", 0, 1000000},
    // The mailbox memory of a codec module (its host pages as its registers 0x4000 to
    // 0x5FFF): "<module>:<offset>:<mask>" entries in hexadecimal, reads of that byte by
    // the module itself come back with the bits of the mask inverted.
    {"codec.dpr.flip", KeyKind::List, "", "<module>:<offset>:<mask> entries in hexadecimal, module 0 to 7", 0, 0, 0,
     CheckDprFlips},
    // The host board's CBI window onto the codec modules' mailbox memories (host
    // addresses 0xFF230040 on): data bits that read at a fixed level through it,
    // "<module>:<bit>:<level>" entries ("2:5:1"); and a bit of its page register (0 to 7;
    // -1 none) that is not decoded, so that the pages with it set reach those without it.
    {"codec.cbi.stuck", KeyKind::List, "", "<module>:<bit>:<level> entries, module 0 to 7, bit 0 to 7, level 0 or 1", 0,
     0, 0, CheckCbiStucks},
    {"codec.cbi.page_line", KeyKind::Number, "-1", "", -1, 7},
    // Bytes of a module's mailbox memory whose bits read back inverted through the same
    // window: "<module>:<page>:<offset>:<bits>" entries in hexadecimal, the offset 0 to
    // 1F in the module's 32-byte window ("2:5:3:1").
    {"codec.dpram.faults", KeyKind::List, "", "<module>:<page>:<offset>:<bits> entries in hexadecimal, module 0 to 7",
     0, 0, 0, CheckCbiFaults},
    // Codec modules (bit n = module n) whose FPGA port register 0xFF reads with bit 0
    // inverted.
    {"codec.port.flip", KeyKind::Number, "0", "", 0, 255},
    // The time-code inserter's field counter (module register 0x114C) misses its step at
    // every n-th field start after it was written; 0 never.
    {"codec.tc.skip", KeyKind::Number, "0", "", 0, 1000000},
    // The low-resolution picture DMA and audio capture of the codec modules
    // (sim/codec_low_res.h): "<module>:<word>" entries, the captured audio word of that
    // number (decimal, from 0) one too high; and a mask of modules whose DMA writes nothing.
    {"codec.lr.audio_glitch", KeyKind::List, "", "<module>:<word> entries, module 0 to 7, the word in decimal", 0, 0, 0,
     CheckModuleDecimals},
    {"codec.lr.stopped", KeyKind::Number, "0", "", 0, 255},
    // The low-resolution proxies a recording start writes (sim/host_proxies.h): the LR
    // picture sizes in 128-byte units, decimal 0 to 512, taken in turn field by field;
    // the size byte of the MP2 entries.
    {"codec.lr.sizes", KeyKind::List, "20", "decimal sizes from 0 to 512", 0, 0, 0, CheckLrSizes},
    {"codec.mp2.size", KeyKind::Number, "0xC0", "", 0, 255},
    // The codec modules' software (sim/codec_software.h): the components of the codec and
    // of the network encoder, "<name>:<major>.<minor>.<patch>:<licence>" entries (decimal,
    // a name of at most 16 characters, at most 22 entries; empty: software that lists
    // none); the log archive's length; the exchange of the log download answered with a
    // bad acknowledge (0 the pack, n the n-th piece, -1 none); a length the second piece
    // reports in place of its own (0 none).
    {"codec.components.codec", KeyKind::List, "N4MCodec:3.2.7:2 libavcodec:58.91.100:1 x264:0.15.7:0",
     "<name>:<major>.<minor>.<patch>:<licence> entries, decimal", 0, 0, 0, CheckComponents},
    {"codec.components.net", KeyKind::List, "QolNetEnc:1.4.2:2 libsrt:1.4.2:1",
     "<name>:<major>.<minor>.<patch>:<licence> entries, decimal", 0, 0, 0, CheckComponents},
    {"codec.log.bytes", KeyKind::Number, "1300", "", 0, 0x100000},
    {"codec.log.fail", KeyKind::Number, "-1", "", -1, 100000},
    {"codec.log.bad_len", KeyKind::Number, "0", "", -32768, 65535},
    // The encoder statistics of codec module 0 in its channel data area: every n-th field
    // the time code steps by 2 with one picture (0 never); the primary picture size.
    {"codec.n4mstat.skip", KeyKind::Number, "0", "", 0, 1000000},
    {"codec.n4mstat.size", KeyKind::Number, "100000", "", 0, 0xFFFFFFFFL},
    // The error counts of the links between the base-board FPGA and the modules at
    // power-up, at both ends of a module's link: "<module>:<single>:<double>:<fatal>"
    // entries in hexadecimal ("2:5:0:1").
    {"codec.c4link.counts", KeyKind::List, "", "<module>:<single>:<double>:<fatal> entries in hexadecimal, module 0 to 7",
     0, 0, 0, CheckC4LinkCounts},
    // The video input channels of the codec modules: faults at every status read
    // ("<module>:<channel>:novideo", "...:err" a video error, "...:crc:<n>" n CRC errors,
    // n hexadecimal 1 to 7F; channel 0 to 3), and the hold-and-release cycles of a
    // module's transceivers after which its faults are gone (0: never).
    {"codec.chan.faults", KeyKind::List, "", "<module>:<channel>:novideo|err|crc:<n> entries, module 0 to 7, channel 0 to 3", 0, 0,
     0, CheckChannelFaults},
    {"codec.chan.heal", KeyKind::Number, "0", "", 0, 1000000},
    // Codec modules (bit n = module n) whose video buffer error flag is set.
    {"codec.vidbuf.error", KeyKind::Number, "0", "", 0, 255},
    // Codec module firmware: the version (command 16) of every module, per-module
    // versions as "<module>:<five bytes>" entries ("3:81.02-19/11/20", separated by
    // blanks or commas), modules that report they have not finished booting, the
    // information record (command 33), and the codec board's own version.
    {"codec.version", KeyKind::Bytes, "81.07-20-03-12", "", 0, 0, 5},
    {"codec.versions", KeyKind::List, "", "<module>:<five hexadecimal bytes> entries, module 0 to 7", 0, 0, 0,
     CheckModuleVersions},
    {"codec.booting", KeyKind::Number, "0", "", 0, 255},
    {"codec.info", KeyKind::Bytes, "00.00.00.00.00.00.00.00", "", 0, 0, 8},
    {"codec.board.version", KeyKind::Bytes, "0C.01-20-01-15", "", 0, 0, 5},
    // FPGA configurations of the modules on their memory cards: the name of the
    // default configuration; the names in slots 0 to 31 of every module (separated by
    // blanks or commas, "-" an empty slot); configurations stored in a module's next
    // free slots ("<module>:<name>", "2:Sz^N4M^1A2B3C4D00F0A000.rbf.gz"); the
    // configuration a module runs and boots ("<module>:<name>", the others run the
    // default); modules whose card is full (every configuration block is refused).
    {"codec.fpga.default", KeyKind::Text, "TQ27N_DEFAULT"},
    {"codec.fpga.slots", KeyKind::List, "", "at most 32 slot names of at most 64 characters", 0, 0, 0,
     CheckFpgaSlots},
    {"codec.fpga.stored", KeyKind::List, "", "<module>:<name> entries, module 0 to 7, at most 32 a module", 0, 0,
     0, CheckFpgaStored},
    {"codec.fpga.running", KeyKind::List, "", "<module>:<name> entries, each module once", 0, 0, 0,
     CheckFpgaRunning},
    {"codec.fpga.full", KeyKind::Number, "0", "", 0, 255},

    // Gen-4 host board register file on legacy port 0x350: fitted or not, and its
    // identification registers 0 to 3 (ID, PCB, component and ST1, "Cit").
    {"q4m", KeyKind::Choice, "present", "present|absent"},
    {"q4m.id", KeyKind::Number, "0xD0", "", 0, 255},
    {"q4m.pcb", KeyKind::Number, "0x02", "", 0, 255},
    {"q4m.comp", KeyKind::Number, "0x21", "", 0, 255},
    {"q4m.cit", KeyKind::Number, "0x11", "", 0, 255},
    // The host module's PCIe link to the ZEZ (zez.h): the TGE1 status word at module
    // register 0x1050, and how long the link trains after the PCIe core's release, in ms
    // of the unit's clock (-1: it never comes up again). The ZEZ:
    // fitted or not, with or without a reset line, its boot time, whether its login
    // answers, its performance test's read and write rates (decimal, in units of 8) and
    // the result of its simple access test.
    {"host.tge1", KeyKind::Number, "0x00230F04", "", 0, 0xFFFFFFFFL},
    {"host.tge1.train_ms", KeyKind::Number, "100", "", -1, 600000},
    {"zez", KeyKind::Choice, "present", "present|absent"},
    {"zez.type", KeyKind::Choice, "with_reset", "with_reset|without_reset"},
    {"zez.boot_ms", KeyKind::Number, "6000", "", 0, 600000},
    {"zez.login", KeyKind::Choice, "ok", "ok|fail"},
    {"zez.rates", KeyKind::List, "50:100", "one <read>:<write> entry, decimal 0 to 255", 0, 0, 0, CheckZezRates},
    {"zez.access", KeyKind::Choice, "good", "good|bad"},
    // The board's CDL: configured at power-up, waiting for its configuration, or never
    // taking one; the reads of the configuration port it needs after the last byte
    // before it reports configured; its version bytes Ver0 and Ver3.
    {"q4m.cdl", KeyKind::Choice, "configured", "configured|unconfigured|failing"},
    {"q4m.cdl.init_reads", KeyKind::Number, "1000", "", 0, 1000000},
    {"q4m.cdl.version", KeyKind::Bytes, "A0.12", "", 0, 0, 2},
    // PICs of the FPGA modules: the host board's (tq27q) and the storage board's
    // (tq27l) answer or not; the codec modules' (tq27n) answer where the bit of the
    // module is set and the module is fitted. Whether each application starts with the
    // module powered and running, the versions it reports (bootloader major.minor,
    // application major.minor), and the volts of its seven rails while they are on
    // (Vcore, second rail, VGX, VDDR, 1V8, 3V0, 5V0; decimal volts separated by blanks
    // or commas, "-" or a missing entry for the nominal value: "" reports them all
    // nominal).
    {"pic.tq27q", KeyKind::Choice, "present", "present|absent"},
    {"pic.tq27q.power", KeyKind::Choice, "on", "on|off"},
    {"pic.tq27q.version", KeyKind::Bytes, "01.02.01.05", "", 0, 0, 4},
    {"pic.tq27q.rails", KeyKind::List, "", kRailsForm, 0, 0, 0, CheckRails},
    {"pic.tq27l", KeyKind::Choice, "present", "present|absent"},
    {"pic.tq27l.power", KeyKind::Choice, "on", "on|off"},
    {"pic.tq27l.version", KeyKind::Bytes, "01.02.02.01", "", 0, 0, 4},
    {"pic.tq27l.rails", KeyKind::List, "", kRailsForm, 0, 0, 0, CheckRails},
    {"pic.tq27n", KeyKind::Number, "0xFF", "", 0, 255},
    {"pic.tq27n.power", KeyKind::Choice, "on", "on|off"},
    {"pic.tq27n.version", KeyKind::Bytes, "01.02.01.03", "", 0, 0, 4},
    {"pic.tq27n.rails", KeyKind::List, "", kRailsForm, 0, 0, 0, CheckRails},

    // FPGA modules: "boards", each selector road reaches its own board's module;
    // "single", one module (codec module 0) answers on every road. Transceiver block:
    // reads of the busy flag after each lane register write, or a flag that never
    // clears. SPI port: address bytes (3 flash, 2 EEPROM), identification bytes, status
    // reads a write cycle lasts, or a device that never finishes one; a 64 KB sector
    // (-1 none) whose data bit 0 always reads 0. I2C: every device on the modules' buses
    // answers, or none acknowledges.
    {"fpga.wiring", KeyKind::Choice, "boards", "boards|single"},
    {"fpga.xcvr", KeyKind::Choice, "ready", "ready|stuck"},
    {"fpga.xcvr.busy_reads", KeyKind::Number, "1", "", 0, 1000000},
    // The receive lanes' adaptation: the reads of its start word it lasts (-1: it never
    // ends), and the converged CTLE and VGA byte of single codec module lanes,
    // "<module>:<lane>:<byte>" in hexadecimal (0x35 elsewhere).
    {"fpga.xcvr.adapt_reads", KeyKind::Number, "4", "", -1, 1000000},
    {"fpga.xcvr.ctle", KeyKind::List, "", "<module>:<lane>:<byte> entries in hexadecimal, module 0 to 7, lane 0 to 3F",
     0, 0, 0, CheckLaneCtles},
    {"fpga.spi", KeyKind::Choice, "ready", "ready|stuck"},
    {"fpga.spi.address", KeyKind::Number, "3", "", 2, 3},
    {"fpga.spi.id", KeyKind::Bytes, "20.BA.19", "", 0, 0, 3},
    {"fpga.spi.busy_reads", KeyKind::Number, "3", "", 0, 1000000},
    {"fpga.spi.stuck_sector", KeyKind::Number, "-1", "", -1, 255},
    // What the SPI port's device holds at power-up: its status protection bits (7-2), and
    // a file of its contents from address 0 (none: erased; a file that is missing or
    // larger than the device refuses the unit).
    {"fpga.spi.status", KeyKind::Number, "0", "", 0, 255},
    {"fpga.spi.image", KeyKind::Text, ""},
    // The storage board module's own SPI port: the SAS controller's boot flash, a sound
    // part (C2 20 14, every block protected) holding the controller image
    // (sas_flash_image.h) unless storage.spi.content says erased or storage.spi.image
    // gives a file instead (the flash erased past it). Faults as the fpga.spi keys.
    {"storage.spi", KeyKind::Choice, "ready", "ready|stuck"},
    {"storage.spi.id", KeyKind::Bytes, "C2.20.14", "", 0, 0, 3},
    {"storage.spi.busy_reads", KeyKind::Number, "3", "", 0, 1000000},
    {"storage.spi.stuck_sector", KeyKind::Number, "-1", "", -1, 255},
    {"storage.spi.status", KeyKind::Number, "0x1C", "", 0, 255},
    {"storage.spi.content", KeyKind::Choice, "controller", "controller|erased"},
    {"storage.spi.image", KeyKind::Text, ""},
    {"fpga.i2c", KeyKind::Choice, "answering", "answering|nak"},
    // The ID EEPROM of every module (8192 bytes on I2C bus 1, device 0xA0): holding its
    // production record as shipped, blank (all 0xFF), or not fitted; a shipped EEPROM's
    // temperature records (sim/id_eeprom.h), burnt behind it in production or blank (a
    // module never calibrated); raw image files
    // (at most 8192 bytes from offset 0, the rest blank) for single modules, as
    // "<module>:<file>" entries, module 0 to 7, Q (the host board's) or L (the storage
    // board's), a relative name starting from the current folder when the unit is built;
    // the transfers after each write that the EEPROMs do not acknowledge (-1: they never
    // leave their write cycle); a data bit (0 to 7, -1 none) that reads at a fixed level.
    {"fpga.eeprom", KeyKind::Choice, "shipped", "shipped|blank|absent"},
    {"fpga.eeprom.temp_records", KeyKind::Choice, "burnt", "burnt|blank"},
    {"fpga.eeprom.images", KeyKind::List, "",
     "<module>:<file> entries, module 0 to 7, Q or L, each module once, no blanks or commas in the names", 0, 0, 0,
     CheckEepromImages},
    {"fpga.eeprom.busy_probes", KeyKind::Number, "3", "", -1, 1000000},
    // Transceiver presets stored in the shipped codec modules' ID EEPROMs, for both link
    // lanes (17 and 19): "<module>:<preset>" entries, module 0 to 7, preset 1 to 4 ("0:1
    // 0:2"). Production calibrates and stores the two standard presets, 1 (12G5 HiR) and 2
    // (12G5 HiG), in every module; empty: modules that hold none.
    {"fpga.eeprom.presets", KeyKind::List, "0:1 0:2 1:1 1:2 2:1 2:2 3:1 3:2 4:1 4:2 5:1 5:2 6:1 6:2 7:1 7:2",
     "<module>:<preset> entries, module 0 to 7, preset 1 to 4", 0, 0, 0, CheckModulePresets},
    {"fpga.eeprom.stuck_bit", KeyKind::Number, "-1", "", -1, 7},
    {"fpga.eeprom.stuck_level", KeyKind::Number, "0", "", 0, 1},
    // The temperature sensor of every module (degrees C), and of single codec modules
    // as "<module>:<degrees>" entries separated by blanks or commas ("2:55 5:-5").
    {"fpga.temp", KeyKind::Number, "40", "", -60, 150},
    {"fpga.temps", KeyKind::List, "", "<module>:<degrees> entries, module 0 to 7, degrees from -60 to 150", 0, 0, 0,
     CheckModuleTemps},
    // The temperature history of every module (register 0x1060): recorded, the sensor's
    // codes taken at the module's start (the unit's) and 3, 8 and 16 s later; none, the
    // module has no history (valid field 0); stale, the register always shows the other
    // entry than the one asked for (its echo never matches). Single codec modules hold
    // fixed codes instead, recorded long before, as "<module>:<code>/<code>/<code>/<code>"
    // entries (Temp0, Temp3S, Temp8S, Temp16S; decimal, 0 to 1023, 0 a point without
    // reading), separated by blanks or commas ("2:420/425/430/440").
    {"fpga.temp.history", KeyKind::Choice, "recorded", "recorded|none|stale"},
    {"fpga.temp.history.codes", KeyKind::List, "",
     "<module>:<code>/<code>/<code>/<code> entries, module 0 to 7, codes from 0 to 1023", 0, 0, 0,
     CheckModuleHistories},
    // Build stamp of every module's FPGA configuration, as its registers hold it (BCD):
    // date day.month.year (0x18112019 is 18-11-2019), time 00.hours.minutes.seconds
    // (0x99 fields: no time stamp).
    {"fpga.build.date", KeyKind::Number, "0x15062021", "", 0, 0xFFFFFFFFL},
    {"fpga.build.time", KeyKind::Number, "0x00103045", "", 0, 0xFFFFFFFFL},
    // Link error and stream core counters, read-only registers: "<offset>:<value>" of
    // the host board's module, "<module>:<offset>:<value>" of codec modules (hexadecimal,
    // separated by blanks or commas).
    {"fpga.counters.host", KeyKind::List, "", "<offset>:<value> entries in hexadecimal", 0, 0, 0,
     CheckHostCounters},
    {"fpga.counters.codec", KeyKind::List, "", "<module>:<offset>:<value> entries in hexadecimal, module 0 to 7", 0,
     0, 0, CheckCodecCounters},
    // The transceiver type and information words of the codec modules' FPGA information
    // memory (indirect registers 0 and 1): type 3 with information bit 4 set leaves the
    // link lanes 17 and 19 to the IP path.
    {"fpga.gxb.type", KeyKind::Number, "0", "", 0, 0xFFFFFFFFL},
    {"fpga.gxb.info", KeyKind::Number, "0", "", 0, 0xFFFFFFFFL},
    // The UDP/IP stream cores of every module: their links up or down, and how often a
    // stream number must be written again before its destination is resolved (-1: never).
    {"fpga.ip.link", KeyKind::Choice, "up", "up|down"},
    {"fpga.ip.arp", KeyKind::Number, "0", "", -1, 1000000},
    // The codec modules' SFP ports: "cores", the stream cores with the SMPTE 2022 video
    // channels; "old", the older modules' byte map (0x11E0, 0x1200, 0x1400).
    {"fpga.ip.map", KeyKind::Choice, "cores", "cores|old"},
    // Single codec module cores whose link is down all the same: "<module>:<core>"
    // entries, the core 1 (at 0x1300, the first SFP cage) or 2 (at 0x1340, the second).
    {"fpga.ip.down", KeyKind::List, "", "<module>:<core> entries, module 0 to 7, core 1 or 2", 0, 0, 0,
     CheckModuleCores},
    // Video inputs 0 to 13 (hexadecimal) of the codec modules: the error byte each
    // take-over finds (CRC errors bits 6-0, PVID error bit 7) and the status byte,
    // "<module>:<input>:<byte>" entries.
    {"fpga.inputs.errors", KeyKind::List, "", kInputsForm, 0, 0, 0, CheckInputBytes},
    {"fpga.inputs.status", KeyKind::List, "", kInputsForm, 0, 0, 0, CheckInputBytes},
    // Signals at the codec modules' video inputs, "<module>:<input>:<channel>:<flags>"
    // entries in hexadecimal: the transceiver channel that receives the input and the
    // format flags of the signal (bit 4 3G level A, bit 3 3G level B, bit 7 3G dual link,
    // bit 1 HD, none SD), which ask for the receiver's mode and rate. An input with a
    // signal shows its lock and flags in its status byte.
    {"fpga.inputs.signals", KeyKind::List, "",
     "<module>:<input>:<channel>:<flags> entries in hexadecimal, module 0 to 7, input 0 to 13, channel 0 to 3F, "
     "each input once",
     0, 0, 0, CheckInputSignals},
    // The outputs of the codec modules whose transmit PLL runs the 50 Hz family (bit i
    // output i), as byte register 0x1060 shows them.
    {"fpga.outputs.pll50", KeyKind::Number, "0", "", 0, 255},
    // The host board module's transfer engines: how many reads of the interrupt status
    // after a transfer still lack its bits, and from which reset of the receive side on
    // (0: never) the transfers received back raise the receive error.
    {"fpga.kway.late", KeyKind::Number, "0", "", 0, 1000000},
    {"fpga.kway.bad_from", KeyKind::Number, "0", "", 0, 1000000},
    // The eye monitors of the modules' receive lanes: the eye of a lane, as
    // "<module>:<lane>:<first>-<last>:<opening>" entries (decimal; the module 0 to 7, Q
    // the host board's or L the storage board's, the lane 0 to 31, its error-free phase
    // steps first to last, 1 to 128, round past 128 when first > last, and its vertical
    // opening 0 to 31 in the eye's middle) or "<module>:<lane>:closed" (no error-free
    // point); every other lane has an open eye (steps 40 to 87, opening 20). A count
    // shows finished on its fpga.eye.done_polls-th status read (-1: never).
    {"fpga.eyes", KeyKind::List, "",
     "<module>:<lane>:<first>-<last>:<opening> or <module>:<lane>:closed entries, decimal, module 0 to 7, Q or L, "
     "lane 0 to 31, steps 1 to 128, opening 0 to 31",
     0, 0, 0, CheckLaneEyes},
    {"fpga.eye.done_polls", KeyKind::Number, "2", "", -1, 1000000},
    // The six link status words of the host board's module (0x1404 + 64 k), at most six
    // hexadecimal words in order; the others 0.
    {"fpga.link.status", KeyKind::List, "", "at most 6 words in hexadecimal", 0, 0, 0, CheckLinkStatus},
    // The processor systems of the codec modules behind their PTP registers (0x7F80 to
    // 0x7FBF): the mask of modules whose processor is silent (the registers keep what
    // was written), and a bit of the pattern bytes they mirror (0 to 7, -1 none) that
    // reads at the level stuck_level.
    {"fpga.ptp.silent", KeyKind::Number, "0", "", 0, 255},
    {"fpga.ptp.stuck_bit", KeyKind::Number, "-1", "", -1, 7},
    {"fpga.ptp.stuck_level", KeyKind::Number, "0", "", 0, 1},
    // Devices on the storage board module's I2C buses: "<bus>:<address>" entries as for
    // host.i2c.
    {"storage.i2c", KeyKind::List, "", "<bus>:<address> entries in hexadecimal", 0, 0, 0, CheckBusAddresses},
    // The retimers on the storage board module's I2C buses, as host.ve410.
    {"storage.ve410", KeyKind::List, "0:32", "<bus>:<address> entries in hexadecimal", 0, 0, 0, CheckBusAddresses},
    // The storage board's control board (a prototype lacks the jumper expander at 0:4C)
    // and the disk hardware on its bus 0: the 12-disk pack, the single-disk support
    // board, or neither.
    {"storage.board", KeyKind::Choice, "production", "production|prototype"},
    // The storage board's serial management link (its module's line at 0x1380): looped
    // back on the board, as on a sound one; open (nothing comes back); or led to an SDI
    // I/O board's PIC (sdi_boards.h).
    {"storage.link", KeyKind::Choice, "loop", "loop|open|pic"},
    {"storage.disk_support", KeyKind::Choice, "pack", "pack|hdd|none"},
    // The disks behind the storage board's SAS controller by slot (0 to B the pack's
    // disks 1 to 12, C to F the further ports) with their link-rate codes (8 = 1.5 to B = 12
    // Gbit/s), "<slot>:<code>" entries in hexadecimal; a slot not listed has no disk. The
    // disk transfers fail (error: status 5) or read word 2 of every KB with bit 0
    // inverted (corrupt).
    {"storage.disks", KeyKind::List, "0:B 1:B 2:B 3:B 4:B 5:B 6:B 7:B 8:B 9:B A:B B:B C:B D:B E:B F:B",
     "<slot>:<rate code> entries in hexadecimal, slot 0 to F, code 8 to B", 0, 0, 0, CheckDiskSlots},
    {"storage.disk.fault", KeyKind::Choice, "none", "none|error|corrupt"},
    // The 12-disk pack's devices: the disks in the pack (their presence pins), fans fixed
    // at a speed ("<fan>:<rpm>" entries, fan 1 to 4, rpm in decimal), the temperature in
    // degrees C (steps of 0.5); and the bytes the control board's jumper expander reads.
    {"storage.pack.present", KeyKind::Names, "1 2 3 4 5 6 7 8 9 10 11 12", "1|2|3|4|5|6|7|8|9|10|11|12"},
    {"storage.pack.fans", KeyKind::List, "", "<fan>:<rpm> entries, fan 1 to 4, rpm 0 to 15300 in decimal", 0, 0, 0,
     CheckPackFans},
    {"storage.pack.temp", KeyKind::List, "25.0", "degrees C in steps of 0.5, -128 to 127.5", 0, 0, 0,
     CheckHalfDegrees},
    {"storage.jumper", KeyKind::Bytes, "0F.10", "", 0, 0, 2},
    // The storage board module's FPGA code version, register 0x1058 (0x9A11 and the code
    // generation): a sound board runs 0x9A110005, the code its test menus know; the
    // production flow replaces every code below 0x9A110007.
    {"storage.fpga.version", KeyKind::Number, "0x9A110005", "", 0, 0xFFFFFFFFL},
    // Plain registers of the storage board's module preset, "<offset>:<value>" entries in
    // hexadecimal ("2FF8:9A410008"); its second version word 0x2FF8, the external DDR
    // controller's, reads 0x9A410007 unless an entry sets it.
    {"storage.regs", KeyKind::List, "", "<offset>:<value> entries in hexadecimal", 0, 0, 0, CheckHostCounters},
    // PCI configuration registers of the storage board's root port (bus 0) and SAS
    // controller (bus 1) as its Linux service reads them, over their sound values:
    // "<bus>:<offset>:<value>" entries in hexadecimal ("0:90:10810000").
    {"storage.pci", KeyKind::List, "", "<bus>:<offset>:<value> entries in hexadecimal, offset a multiple of 4", 0, 0,
     0, CheckStoragePci},
    // The DIMM memory testers of the host and storage boards' modules (dimm_tester.h): the
    // reads of the control byte a calibration takes, the slots whose SPD EEPROM is fitted,
    // a data bit that fails (host: J1's bits 0 to 63, then J5's; -1 none), an address
    // line that fails (-1 none), and whether a requested calibration ever ends.
    {"dimm.cal_reads", KeyKind::Number, "100", "", 1, 100000000},
    {"dimm.spd", KeyKind::Names, "J1 J5 J6", "J1|J5|J6"},
    {"dimm.host.stuck_bit", KeyKind::Number, "-1", "", -1, 127},
    {"dimm.storage.stuck_bit", KeyKind::Number, "-1", "", -1, 63},
    {"dimm.host.address_line", KeyKind::Number, "-1", "", -1, 15},
    {"dimm.storage.address_line", KeyKind::Number, "-1", "", -1, 15},
    {"dimm.host.calibration", KeyKind::Choice, "good", "good|never"},
    {"dimm.storage.calibration", KeyKind::Choice, "good", "good|never"},
    // The storage board's DDR (the memory of its UDP DDR commands and of the transfer
    // engine): its size in MB (addresses wrap at it), a data bit of every 32-bit word (0 to
    // 31 of the word as the DDR commands carry it, most significant byte first; -1 none)
    // that reads at stuck_level, a byte-address bit it does not decode (-1 none), and
    // words whose given bits read inverted ("<word address>:<bits>" in hexadecimal, the
    // word address that of the DDR commands).
    {"storage.ddr.size", KeyKind::Number, "4096", "", 1, 4096},
    {"storage.ddr.stuck_bit", KeyKind::Number, "-1", "", -1, 31},
    {"storage.ddr.stuck_level", KeyKind::Number, "0", "", 0, 1},
    {"storage.ddr.address_line", KeyKind::Number, "-1", "", -1, 31},
    {"storage.ddr.faults", KeyKind::List, "", "<word address>:<bits> entries in hexadecimal, bits not 0", 0, 0, 0,
     CheckSdramFaults},
    // The transfer engine between the host board's module and the storage board's: every
    // storage.link.fault.every-th packet on the link between them lost as a CRC error or
    // a packet (header) error; the reads of a status register after a transfer's end
    // before its flags show; parity words written with bit 0 inverted (bad).
    {"storage.link.fault", KeyKind::Choice, "none", "none|crc|header"},
    {"storage.link.fault.every", KeyKind::Number, "50", "", 1, 100000000},
    {"storage.engine.late", KeyKind::Number, "0", "", 0, 1000000},
    {"storage.engine.parity", KeyKind::Choice, "good", "good|bad"},

    // The boards' Linux systems behind the host board's UDP service: "<module>@<IPv4>"
    // entries separated by blanks or commas, the module being what the board's FPGA
    // registers are ("L" the storage board's own module, 0 to 7 a codec module's
    // register file); their service port, version
    // text and flag word (bit 0: datagrams without acknowledgement welcome); requests
    // lost while Linux starts (at power-up and after each reboot). Faults for the
    // command linux.fault.cmd (-1: every command), from its request
    // linux.fault.after + 1 on, for linux.fault.count requests (0: for good): silent
    // (the datagram is lost), error (refused with linux.fault.status), late (the reply
    // comes after the host's time-out and waits in its receive queue).
    {"linux.boards", KeyKind::List, "L@169.254.0.3",
     "<module>@<IPv4> entries, module 0 to 7 or L (the storage board), each address once", 0,
     0, 0, CheckLinuxBoards},
    {"linux.port", KeyKind::Number, "1979", "", 1, 65535},
    {"linux.version", KeyKind::Text, "TQ27L Linux Kernel 4.19.0 - Flags : 00000001"},
    {"linux.flags", KeyKind::Number, "1", "", 0, 0xFFFFFFFFL},
    {"linux.boot_requests", KeyKind::Number, "0", "", 0, 1000000},
    // The storage board's disk-test microcode (command 0x8004): once run, the board
    // restarts (away for linux.boot_requests requests) and answers this version; a
    // microcode that fails leaves the version as it was.
    {"linux.version.ucode", KeyKind::Text, "L4M - 05 HDD test Kernel 4.19.0"},
    {"linux.ucode", KeyKind::Choice, "runs", "runs|fails"},
    {"linux.fault", KeyKind::Choice, "none", "none|silent|error|late"},
    {"linux.fault.cmd", KeyKind::Number, "-1", "", -1, 0xFFFF},
    {"linux.fault.status", KeyKind::Number, "1", "", 1, 255},
    {"linux.fault.after", KeyKind::Number, "0", "", 0, 100000000},
    {"linux.fault.count", KeyKind::Number, "0", "", 0, 100000000},
    // A board bus that drops address bit 0 of 16-bit writes (they land on the even
    // address below), or one that takes them where they are meant.
    {"linux.odd16", KeyKind::Choice, "exact", "exact|aligned"},

    // VSC7420 Ethernet switches behind the FPGA UARTs of the host board and the codec
    // base boards: their consoles answer or stay silent; their firmware is valid, or
    // missing (the switches then sit in their loaders from power-up).
    {"vsc", KeyKind::Choice, "answering", "answering|silent"},
    {"vsc.firmware", KeyKind::Choice, "valid", "valid|missing"},
    // The MAC address every Ethernet switch holds at first (serial number 100's).
    {"vsc.mac", KeyKind::Bytes, "02-9A-3E-0A-00-0A", "", 0, 0, 6},

    // SDI I/O boards by link: bits 0-7 the boards of codec modules 0-7 (on the UARTs of
    // the module's FPGA; fitted only with their module), bit 8 the host board's SDTI
    // link, bit 9 its PCIE link, bit 10 the board behind the module the UDP road
    // reaches. The board information they all report (type, revision, component code,
    // bootloader version, firmware version); boards whose PIC takes every byte but never
    // answers (by link); an acknowledge byte that answers every frame in place of the
    // PIC's own answer (-1: none; 0 to 4 are the refusal codes); a wrong check byte on
    // every accepted answer.
    {"sdi.boards", KeyKind::Number, "0x7FF", "", 0, 0x7FF},
    {"sdi.type", KeyKind::Number, "5", "", 0, 255},
    {"sdi.revision", KeyKind::Number, "1", "", 0, 255},
    {"sdi.comp", KeyKind::Number, "0x10", "", 0, 255},
    {"sdi.bootloader", KeyKind::Number, "3", "", 0, 255},
    {"sdi.firmware", KeyKind::Number, "0x0123", "", 0, 0xFFFF},
    {"sdi.silent", KeyKind::Number, "0", "", 0, 0x7FF},
    {"sdi.ack", KeyKind::Number, "-1", "", -1, 255},
    {"sdi.check", KeyKind::Choice, "good", "good|bad"},
    // The 16-byte link report every board gives (application command 10): per SFP k at
    // bytes 8k to 8k + 7 the transmit flags (bit 1 valid), eye width code (full scale
    // 63), eye height code (full scale 160) and code byte, then the same four of the
    // receive side (flags bit 0 locked, bit 1 valid).
    {"sdi.report", KeyKind::Bytes, "02.32.78.00.03.32.78.00.02.32.78.00.03.32.78.00", "", 0, 0, 16},
    // Other firmware versions by link ("<link>:<version>": "1:0105 8:0107"). The PICs
    // that start in their bootloader, in the debug mode at 320000 baud, and in the debug
    // mode at 115200 baud (by link; the first of these that names a link counts). Pages
    // (image byte addresses) that the bootloaders refuse to erase and write.
    {"sdi.firmwares", KeyKind::List, "", "<link>:<version> entries in hexadecimal, link 0 to A, version 1 to 4 digits",
     0, 0, 0, CheckLinkVersions},
    {"sdi.state.boot", KeyKind::Number, "0", "", 0, 0x7FF},
    {"sdi.state.debug_fast", KeyKind::Number, "0", "", 0, 0x7FF},
    {"sdi.state.debug", KeyKind::Number, "0", "", 0, 0x7FF},
    {"sdi.flash.refuse", KeyKind::List, "", "hexadecimal addresses below 10000", 0, 0, 0, CheckFlashAddresses},
    // Board types by link ("<link>:<type>", hexadecimal: "9:80 2:2"), each in place of
    // sdi.type for that link's board (its information, port A's pins and its chips follow
    // it). The status bytes of single channels that application command 17 reports
    // ("<link>:<channel>:<status>", hexadecimal: "0:2:C1"); every other channel reports 0.
    {"sdi.types", KeyKind::List, "", "<link>:<type> entries in hexadecimal, link 0 to A, type 1 or 2 digits", 0, 0, 0,
     CheckLinkTypes},
    {"sdi.ch_status", KeyKind::List, "",
     "<link>:<channel>:<status> entries in hexadecimal, link 0 to A, channel 0 to 1F, status 1 or 2 digits", 0, 0, 0,
     CheckLinkChannelStatus},
    // Boards whose PIC, in its debug mode, takes every command but answers none (by link).
    {"sdi.debug.silent", KeyKind::Number, "0", "", 0, 0x7FF},
    // Devices on the I2C buses behind the boards' PICs, which their debug mode bridges to:
    // "<link>:<bus>:<address>:<kind>" entries (hexadecimal, the link "*" for every board,
    // 8-bit address form): "reg" a plain register device, "ve410" a DS125VE410 retimer,
    // "eeprom" and a size from 100 to 10000 (a power of two) an I2C EEPROM. Devices of that
    // list taken off their bus again ("<link>:<bus>:<address>"). The addresses an EEPROM
    // refuses after each write while its write cycle runs, or a cycle that never ends.
    {"sdi.i2c", KeyKind::List, "*:0:30:ve410 *:1:A0:eeprom100",
     "<link>:<bus>:<address>:<kind> entries in hexadecimal, link 0 to A or *, kind reg, ve410 or eeprom and a size "
     "from 100 to 10000",
     0, 0, 0, CheckSdiI2cDevices},
    // What every DS125VE410 retimer's channels read at power-up (those behind the PICs and
    // those on the modules' buses): horizontal and vertical eye opening (registers 0x27,
    // 0x28), status (0x02) and CTLE setting (0x03).
    {"ve410.heo", KeyKind::Number, "0x2C", "", 0, 255},
    {"ve410.veo", KeyKind::Number, "0x38", "", 0, 255},
    {"ve410.status", KeyKind::Number, "0x1C", "", 0, 255},
    {"ve410.ctle", KeyKind::Number, "0x41", "", 0, 255},
    {"sdi.i2c.absent", KeyKind::List, "", "<link>:<bus>:<address> entries in hexadecimal, link 0 to A or *", 0, 0, 0,
     CheckSdiI2cAddresses},
    {"sdi.i2c.busy_tries", KeyKind::Number, "3", "", 0, 1000000},
    {"sdi.i2c.eeprom", KeyKind::Choice, "ready", "ready|stuck"},
    // The chips of the GS boards (board types 2, 5, 7, 0x28 and 0xF0): those (bit n: the
    // chip at position n + 1) whose eye monitor is not locked, the counts per block of an
    // eye scan's answer, command words answered without their echo, and the firmware
    // version every chip reports in its two version registers ("<first>:<second>", two
    // hexadecimal words), and chips that still have unit 0 (their PIC did not number the
    // chain at its start). The chips of the LMH boards (sdi.type 3): those (bit n: device
    // n + 1) whose CDR is not locked, and eye monitors whose busy bit (register 0x24 bit
    // 0) never clears.
    {"sdi.gs.unlocked", KeyKind::Number, "0", "", 0, 0xF},
    {"sdi.gs.block", KeyKind::Number, "4032", "", 1, 0xFFFE},
    {"sdi.gs.echo", KeyKind::Choice, "good", "good|none"},
    {"sdi.gs.firmware", KeyKind::List, "0102:0304", "<first>:<second> in hexadecimal, each 1 to 4 digits", 0, 0, 0,
     CheckWordPairs},
    {"sdi.gs.units", KeyKind::Choice, "numbered", "numbered|unnumbered"},
    // The two analog readings every board's PIC reports (application command 13): the
    // 1.8 V and the 3.3 V supply as 10-bit codes ("<first>:<second>" in hexadecimal; the
    // code is volts x 1024 / 2.048 and volts x 1024 / 4.096).
    {"sdi.analog", KeyKind::List, "384:339", "<first>:<second> in hexadecimal, each 1 to 3 digits up to 3FF", 0, 0,
     0, CheckAnalogPairs},
    {"sdi.lmh.unlocked", KeyKind::Number, "0", "", 0, 0xF},
    // LMH devices (bit n: device n + 1) whose lock status sets one of its two bits only.
    {"sdi.lmh.half_locked", KeyKind::Number, "0", "", 0, 0xF},
    {"sdi.lmh.monitor", KeyKind::Choice, "ready", "ready|stuck"},
    // Loop plugs in place of every SDI I/O board, for the link loop checks: none (the
    // boards' PICs answer), echo (every line gets back what it sends) or pairs (the PGM
    // lines of codec modules A and B, and of C and D, of each codec board crossed, every
    // other line echoed). Faulty connectors of the plugs, "<link>:<port>:<fault>" (the
    // link 0 to A, the port 0 PGM or 1 MON): open (nothing passes), lose (every 100th byte
    // through it dropped), framing (every byte through it flagged with a framing error),
    // chatter (a byte arrives at every read of the line's receive status).
    {"sdi.loop", KeyKind::Choice, "none", "none|echo|pairs"},
    {"sdi.loop.faults", KeyKind::List, "",
     "<link>:<port>:<fault> entries, link 0 to A, port 0 or 1 (links 0 to 7), fault open, lose, framing or chatter", 0,
     0, 0, CheckLoopFaults},

    // The SDTI network controller of the host board's FPGA: the other machines on its
    // ring (hexadecimal 1 to 3F), the paks whose status a receptor reports bad (0x01;
    // hexadecimal 0 to FF), the receptors that never get a pak, interrupt sources it
    // never raises (no_last_db: a receptor's last pak, no_end_tf: a transfer's end), a
    // command transmit FIFO that stays full, this machine masked, and the error byte.
    {"sdti.machines", KeyKind::List, "", "machine numbers in hexadecimal, 1 to 3F", 0, 0, 0, CheckSdtiMachines},
    {"sdti.bad_paks", KeyKind::List, "", "pak numbers in hexadecimal, 0 to FF", 0, 0, 0, CheckSdtiPaks},
    {"sdti.stall", KeyKind::Choice, "none", "none|first|second|both"},
    {"sdti.irq", KeyKind::Choice, "both", "both|no_last_db|no_end_tf"},
    {"sdti.tx_full", KeyKind::Choice, "no", "no|yes"},
    {"sdti.masked", KeyKind::Choice, "no", "no|yes"},
    {"sdti.errors", KeyKind::Number, "0", "", 0, 255},
    {"sdti.rate", KeyKind::Choice, "5940", "5940|2970|unknown"},

    // A file that receives every window access and every command run ("" = none); a
    // relative name starts from the current folder when the unit is built.
    {"trace", KeyKind::Text, ""},
};

}  // namespace

std::span<const KeyDef> ScenarioKeys() { return kKeys; }

}  // namespace sim
