-- Wireshark dissector for the QV-Net controller: the control datagrams (every command by
-- name, the status reply, Read Data and its 1032-byte read-back, Load Data with its head and
-- image blocks, the sampling start and stop commands) and the TS stream datagrams with their
-- 32-byte trailer.
--
-- Use:   tshark -X lua_script:qvnet.lua -r capture.pcap
--   or   copy to ~/.local/lib/wireshark/plugins/ and restart Wireshark.
-- Ports: 56788 (controller) and 56789 (stream, also the program's local port) always; other
-- ports by preference (qvnet.controller_port, qvnet.stream_port), or from the
-- [Communication] section of a QAM_ch.ini named in qvnet.ini_file.
--
-- Multi-byte numbers are big-endian, as the controller sends them, except the block's build
-- time and the trailer's time stamp, which are little-endian. A short or odd datagram is
-- never an error: what it holds is shown and the rest is marked malformed.

local band = (bit32 or bit).band
local rshift = (bit32 or bit).rshift

local kControllerPort = 56788
local kStreamPort = 56789
local kHead = "QV-Net"
local kReadbackSize = 1032
local kReadbackHeadSize = 32
local kLoadDataSize = 1042
local kLoadImageOffset = 42
local kImageSize = 1000
local kBlockSize = 250
local kStatusReplySize = 25
local kAckSize = 25
local kStreamDatagramSize = 1460
local kStreamPayloadSize = 1428
local kTrailerSize = 32
local kTimestampHz = 25000000

local qvnet = Proto("qvnet", "QV-Net Control")
local qvts = Proto("qvnet_ts", "QV-Net TS Stream")

---------------------------------------------------------------------------------------------
-- Names
---------------------------------------------------------------------------------------------

local kModels = { -- type code -> description, as the program's device catalogue
    [310] = "QAM Modulator - IF", [311] = "QAM Modulator - VHF", [312] = "QAM Modulator - VHF",
    [313] = "QAM Modulator - VHF", [314] = "QAM Modulator - Hyper", [315] = "QAM Modulator - UHF",
    [316] = "QAM Modulator - VHF", [317] = "QAM Modulator - Full", [318] = "QAM Modulator - Spec",
    [319] = "QAM Modulator - Full - Quad", [321] = "QAM Modulator - Full - ASI",
    [322] = "QAM Modulator - Full - IP", [324] = "QAM Modulator - Quad - ASI",
    [325] = "QAM Modulator - Quad - IP",
    [881] = "TS Analyzer", [882] = "TS Analyzer - Dual Input", [884] = "ASI to IP / IP to ASI Converter",
    [885] = "ASI to IP Converter", [886] = "IP TV Server", [870] = "Remultiplexer",
    [871] = "Remultiplexer - Quad", [875] = "Scrambler", [860] = "QAM Demodulator - Quad",
    [861] = "QPSK Demodulator - Quad", [850] = "Generator - Inserter", [890] = "Gigabit Ethernet Controller",
}
local kQuadCodes = { [319] = true, [324] = true, [325] = true }
local kRowCodes = { [0] = 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 321, 322, 324, 325 }
local kInputMasks = { [1] = 1, [2] = 2, [4] = 3, [8] = 4 }
local kOperations = { [4] = "Read", [5] = "Program", [7] = "Program and store", [255] = "Module absent" }
local kConstellations = { [0] = "QPSK", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM" }
local kRollOffs = { [0] = "18 %", "15 %", "12 %" }
local kFecCodes = { [10] = "DVB", [2] = "DAVIC", [8] = "No FEC" }
local kSpectrumCodes = { [1] = "Normal", [9] = "Inverse", [5] = "Unmodulated carrier" }
local kTsInputStates = { [0] = "Error", [1] = "204 bytes/packet (OK with the inserter on)",
                         [2] = "Unknown or high data rate", [3] = "188 bytes/packet" }
local kSwitch = { [0] = "Off", [1] = "On" }
local kOutputOptions = { [0x32] = "50 ohm", [0x4B] = "Standard" }

-- Requests by their two code bytes; the two with 01 00 are told apart by their text.
local kRequests = {
    [0xFF00] = "Reset", [0x1102] = "Input selector, step 1", [0x1101] = "Input selector, step 2",
    [0x1181] = "Store output selector", [0x0200] = "Start sampling", [0x0907] = "Read Data",
    [0x1807] = "Load Data",
}

---------------------------------------------------------------------------------------------
-- Fields
---------------------------------------------------------------------------------------------

local f = {
    head = ProtoField.string("qvnet.head", "Head"),
    kind = ProtoField.string("qvnet.kind", "Kind"),
    command = ProtoField.string("qvnet.command", "Command"),
    code = ProtoField.uint16("qvnet.code", "Command code", base.HEX),
    text = ProtoField.string("qvnet.text", "Command text"),
    mask = ProtoField.uint8("qvnet.input_mask", "Input mask", base.HEX),
    input = ProtoField.uint8("qvnet.input", "Input (0: none)"),
    fixed = ProtoField.bytes("qvnet.fixed", "Fixed bytes"),
    stream_port = ProtoField.uint16("qvnet.stream_port", "Stream port"),
    answer = ProtoField.string("qvnet.answer", "Answer"),
    request_in = ProtoField.framenum("qvnet.request_in", "Request in frame", base.NONE, frametype.REQUEST),
    answer_ms = ProtoField.double("qvnet.answer_ms", "Answer time (ms)"),
    unused = ProtoField.bytes("qvnet.unused", "Not used"),
    content = ProtoField.bytes("qvnet.content", "Content (not examined)"),
    trailing = ProtoField.bytes("qvnet.trailing", "Bytes beyond the format"),
    -- status reply
    type = ProtoField.uint16("qvnet.status.type", "Device type code"),
    model = ProtoField.string("qvnet.status.model", "Model"),
    description = ProtoField.string("qvnet.status.description", "Description"),
    quad = ProtoField.bool("qvnet.status.quad", "Quad (four modules)"),
    serial = ProtoField.uint16("qvnet.status.serial", "Serial number"),
    version_major = ProtoField.uint8("qvnet.status.version_major", "Controller version, major"),
    version_minor = ProtoField.uint8("qvnet.status.version_minor", "Controller version, minor"),
    version = ProtoField.string("qvnet.status.version", "Controller version"),
    -- Load Data and read-back
    load_marker = ProtoField.string("qvnet.load.marker", "Marker"),
    load_module = ProtoField.uint8("qvnet.load.module", "Module"),
    load_title = ProtoField.string("qvnet.load.title", "Title"),
    readback_head = ProtoField.bytes("qvnet.readback.head", "Datagram head"),
    image = ProtoField.bytes("qvnet.image", "Configuration image"),
    -- module block
    block = ProtoField.bytes("qvnet.block", "Module block"),
    b_module = ProtoField.uint8("qvnet.block.module", "Module"),
    b_state = ProtoField.string("qvnet.block.state", "Block"),
    b_operation = ProtoField.uint8("qvnet.block.operation", "Operation", base.DEC, kOperations),
    b_temperature_raw = ProtoField.uint8("qvnet.block.temperature_raw", "Temperature, raw"),
    b_temperature = ProtoField.int32("qvnet.block.temperature", "RF module temperature (C)"),
    b_level_a = ProtoField.uint8("qvnet.block.rf_level_a", "RF level A"),
    b_level_b = ProtoField.uint8("qvnet.block.rf_level_b", "RF level B"),
    b_level_setting = ProtoField.uint8("qvnet.block.rf_level_setting", "RF level setting"),
    b_level_code = ProtoField.uint8("qvnet.block.rf_level_code", "Measured RF level code"),
    b_level = ProtoField.string("qvnet.block.rf_level", "RF level"),
    b_output = ProtoField.uint8("qvnet.block.rf_output", "RF output", base.DEC, kSwitch),
    b_constellation = ProtoField.uint8("qvnet.block.constellation", "Constellation", base.DEC, kConstellations, 0x07),
    b_roll_off = ProtoField.uint8("qvnet.block.roll_off", "Roll-off", base.DEC, kRollOffs, 0x18),
    b_fec = ProtoField.uint8("qvnet.block.fec", "FEC mode", base.DEC, kFecCodes),
    b_no_fec_marker = ProtoField.uint8("qvnet.block.no_fec_marker", "No-FEC marker", base.HEX),
    b_interleaving = ProtoField.uint8("qvnet.block.interleaving", "Interleaving index"),
    b_spectrum = ProtoField.uint8("qvnet.block.spectrum", "Spectrum", base.DEC, kSpectrumCodes),
    b_lock_indicator = ProtoField.uint8("qvnet.block.qam_lock_indicator", "QAM lock indicator"),
    b_deburst = ProtoField.uint8("qvnet.block.deburst_fifo", "Deburst FIFO index", base.DEC, nil, 0x0F),
    b_auto_sr = ProtoField.uint8("qvnet.block.auto_symbol_rate", "Automatic symbol rate"),
    b_sr_word = ProtoField.uint24("qvnet.block.symbol_rate_word", "Symbol-rate word", base.HEX),
    b_symbol_rate = ProtoField.uint32("qvnet.block.symbol_rate", "Symbol rate (kS/s)"),
    b_sr_deviation = ProtoField.int32("qvnet.block.symbol_rate_deviation", "QAM PLL symbol-rate deviation, raw"),
    b_sr_delta = ProtoField.int32("qvnet.block.symbol_rate_delta", "QAM PLL delta symbol rate (S/s)"),
    b_measured_word = ProtoField.uint24("qvnet.block.measured_symbol_rate_word", "Measured symbol-rate word", base.HEX),
    b_measured_sr = ProtoField.uint32("qvnet.block.measured_symbol_rate", "Measured symbol rate (kS/s)"),
    b_if_nco_word = ProtoField.uint32("qvnet.block.if_nco_word", "IF NCO word", base.HEX),
    b_synthesizer = ProtoField.bytes("qvnet.block.rf_synthesizer", "RF synthesizer bytes"),
    b_service = ProtoField.bytes("qvnet.block.service", "Service values"),
    b_rf_coarse = ProtoField.uint8("qvnet.block.rf_level_coarse", "RF level coarse"),
    b_rf_fine = ProtoField.uint8("qvnet.block.rf_level_fine", "RF level fine"),
    b_pd = ProtoField.uint8("qvnet.block.pd_value", "PD value"),
    b_i2c = ProtoField.uint8("qvnet.block.i2c_error_address", "Address of the last I2C error", base.HEX),
    b_rf_status = ProtoField.uint8("qvnet.block.rf_status", "RF status bits", base.HEX),
    b_rf_lock = ProtoField.uint8("qvnet.block.rf_lock", "RF lock (non-zero: locked)"),
    b_qam_up = ProtoField.uint8("qvnet.block.qam_up_counter", "QAM up counter"),
    b_qam_down = ProtoField.uint8("qvnet.block.qam_down_counter", "QAM down counter"),
    b_ts_input = ProtoField.uint8("qvnet.block.ts_input_state", "TS input state", base.DEC, kTsInputStates),
    b_qam_lock = ProtoField.uint8("qvnet.block.qam_lock", "QAM lock"),
    b_locked = ProtoField.bool("qvnet.block.qam_locked", "QAM locked"),
    b_stuffing = ProtoField.bytes("qvnet.block.stuffing_divider", "Stuffing divider"),
    b_clock = ProtoField.bytes("qvnet.block.clock_synthesizer", "Clock synthesizer"),
    b_nco = ProtoField.int64("qvnet.block.nco_frequency", "NCO frequency (Hz)"),
    b_pll = ProtoField.int64("qvnet.block.pll_frequency", "PLL frequency (Hz)"),
    b_inserter = ProtoField.uint8("qvnet.block.inserter", "Null-packet inserter", base.DEC, kSwitch, 0x01),
    b_remover_off = ProtoField.uint8("qvnet.block.remover_off", "Null-packet remover off", base.DEC, nil, 0x01),
    b_pcr = ProtoField.uint8("qvnet.block.pcr_corrector", "PCR corrector on"),
    b_auto_resets = ProtoField.uint8("qvnet.block.auto_resets", "Number of automatic resets"),
    b_firmware = ProtoField.string("qvnet.block.firmware", "Controller firmware version"),
    b_calibration = ProtoField.bytes("qvnet.block.calibration", "Calibration record"),
    b_oscillator = ProtoField.int16("qvnet.block.oscillator_ppm", "Reference oscillator offset (ppm)"),
    b_rf_calibration = ProtoField.uint16("qvnet.block.rf_level_calibration", "RF level calibration value"),
    b_voltage = ProtoField.uint16("qvnet.block.voltage_reference", "Voltage reference"),
    b_option = ProtoField.uint8("qvnet.block.output_option", "Output option", base.HEX, kOutputOptions),
    b_type_index = ProtoField.uint8("qvnet.block.type_index", "Device type index"),
    b_type_model = ProtoField.string("qvnet.block.model", "Model"),
    b_pcr_variant = ProtoField.bool("qvnet.block.pcr_variant", "PCR-corrector variant"),
    b_comment_length = ProtoField.uint8("qvnet.block.comment_length", "Comment length"),
    b_comment = ProtoField.string("qvnet.block.comment", "Comment"),
    b_if = ProtoField.uint16("qvnet.block.if_frequency", "IF frequency (kHz)"),
    b_rf_raw = ProtoField.uint32("qvnet.block.rf_frequency_raw", "RF frequency, packed", base.HEX),
    b_rf = ProtoField.string("qvnet.block.rf_frequency", "RF frequency (MHz)"),
    b_build_time = ProtoField.double("qvnet.block.build_time", "Saved, days since 1899-12-30"),
    b_build_text = ProtoField.string("qvnet.block.build_time_text", "Saved (device's local time)"),
}
local fields = {}
for _, field in pairs(f) do fields[#fields + 1] = field end
qvnet.fields = fields

local ts = {
    payload = ProtoField.bytes("qvnet_ts.payload", "TS bytes"),
    trailer = ProtoField.bytes("qvnet_ts.trailer", "Trailer"),
    timestamp = ProtoField.uint32("qvnet_ts.timestamp", "Time stamp (25 MHz ticks)"),
    time_us = ProtoField.double("qvnet_ts.time_us", "Time stamp (us)"),
    delta_us = ProtoField.double("qvnet_ts.delta_us", "Time since the previous datagram (us)"),
    sequence = ProtoField.uint8("qvnet_ts.sequence", "Sequence counter"),
    expected = ProtoField.uint8("qvnet_ts.expected_sequence", "Expected sequence counter"),
    lost = ProtoField.uint8("qvnet_ts.lost", "Datagrams missing before this one"),
    other = ProtoField.bytes("qvnet_ts.other", "Other trailer bytes"),
}
local ts_fields = {}
for _, field in pairs(ts) do ts_fields[#ts_fields + 1] = field end
qvts.fields = ts_fields

local e = {
    malformed = ProtoExpert.new("qvnet.malformed", "Malformed QV-Net datagram",
                                expert.group.MALFORMED, expert.severity.ERROR),
    wrong_head = ProtoExpert.new("qvnet.wrong_head", "Unknown Message !: the datagram does not begin with QV-Net",
                                 expert.group.MALFORMED, expert.severity.ERROR),
    wrong_size = ProtoExpert.new("qvnet.wrong_size", "Size error", expert.group.MALFORMED, expert.severity.ERROR),
    unknown_command = ProtoExpert.new("qvnet.unknown_command", "Unknown command",
                                      expert.group.UNDECODED, expert.severity.WARN),
    no_request = ProtoExpert.new("qvnet.no_request", "No request for this answer in the capture",
                                 expert.group.SEQUENCE, expert.severity.NOTE),
    module_absent = ProtoExpert.new("qvnet.module_absent", "Module not present",
                                    expert.group.RESPONSE_CODE, expert.severity.NOTE),
    internal = ProtoExpert.new("qvnet.internal", "Dissector problem", expert.group.MALFORMED, expert.severity.ERROR),
}
qvnet.experts = { e.malformed, e.wrong_head, e.wrong_size, e.unknown_command, e.no_request, e.module_absent, e.internal }

local ets = {
    malformed = ProtoExpert.new("qvnet_ts.malformed", "Malformed stream datagram",
                                expert.group.MALFORMED, expert.severity.ERROR),
    gap = ProtoExpert.new("qvnet_ts.sequence_gap", "Sequence gap", expert.group.SEQUENCE, expert.severity.WARN),
}
qvts.experts = { ets.malformed, ets.gap }

---------------------------------------------------------------------------------------------
-- Preferences and ports
---------------------------------------------------------------------------------------------

qvnet.prefs.controller_port = Pref.uint("Controller port", kControllerPort,
    "portCOM of QAM_ch.ini: the port the controller receives commands on (56788 is always decoded too)")
qvnet.prefs.stream_port = Pref.uint("Stream port", kStreamPort,
    "portTS of QAM_ch.ini: the port the TS sample arrives on (56789 is always decoded too)")
qvnet.prefs.ini_file = Pref.string("QAM_ch.ini", "",
    "A QAM_ch.ini whose [Communication] portCOM and portTS are decoded as well (empty: none)")

-- portCOM and portTS of a QAM_ch.ini; sections and keys are case-insensitive.
local function ini_ports(path)
    local ports = {}
    if path == nil or path == "" then return ports end
    local file = io.open(path, "r")
    if not file then return ports end
    local section = nil
    local lines = 0
    for line in file:lines() do
        lines = lines + 1
        if lines > 100000 then break end
        local name = line:match("^%s*%[([^%]]*)%]")
        if name then
            section = name:lower():match("^%s*(.-)%s*$")
        elseif section == "communication" then
            local key, value = line:match("^%s*([^=;]-)%s*=%s*(%d+)%s*$")
            local port = tonumber(value)
            if key and port and port >= 1 and port <= 65535 then
                if key:lower() == "portcom" then ports.controller = port end
                if key:lower() == "portts" then ports.stream = port end
            end
        end
    end
    file:close()
    return ports
end

local controller_ports, stream_ports = {}, {}
local registered = {}
local udp_table = DissectorTable.get("udp.port")

local function register_ports()
    for port in pairs(registered) do udp_table:remove(port, qvnet) end
    registered = {}
    local ini = ini_ports(qvnet.prefs.ini_file)
    controller_ports = { [kControllerPort] = true }
    stream_ports = { [kStreamPort] = true }
    for _, p in ipairs({ qvnet.prefs.controller_port, ini.controller }) do
        if p and p >= 1 and p <= 65535 then controller_ports[p] = true end
    end
    for _, p in ipairs({ qvnet.prefs.stream_port, ini.stream }) do
        if p and p >= 1 and p <= 65535 then stream_ports[p] = true end
    end
    for _, set in ipairs({ controller_ports, stream_ports }) do
        for port in pairs(set) do
            if not registered[port] then
                udp_table:add(port, qvnet)
                registered[port] = true
            end
        end
    end
end

function qvnet.prefs_changed() register_ports() end

---------------------------------------------------------------------------------------------
-- Helpers: every read is bounded by the datagram
---------------------------------------------------------------------------------------------

-- Integer quotient of two non-negative integers, exact wherever doubles hold them.
local function idiv(a, b) return (a - math.fmod(a, b)) / b end

local function has(tvb, offset, length) return offset >= 0 and offset + length <= tvb:len() end

-- Adds a field when its bytes are inside; returns the range or nil.
local function add(tree, field, tvb, offset, length)
    if not has(tvb, offset, length) then return nil end
    local range = tvb(offset, length)
    tree:add(field, range)
    return range
end

local function generated(tree, field, range, value)
    local item = tree:add(field, range, value)
    item:set_generated()
    return item
end

local function malformed(tree, text) tree:add_proto_expert_info(e.malformed, text) end

-- Marks a datagram that ends before its format does.
local function needs(tvb, tree, length, what)
    if tvb:len() >= length then return true end
    malformed(tree, string.format("%s ends after %d bytes; its format has %d", what, tvb:len(), length))
    return false
end

local function trailing(tvb, tree, length)
    if tvb:len() > length then tree:add(f.trailing, tvb(length, tvb:len() - length)) end
end

local function text_at(tvb, offset, length)
    if not has(tvb, offset, length) then return nil end
    return tvb(offset, length):string()
end

local function has_head(tvb) return text_at(tvb, 0, 6) == kHead end

local function model_of(code) return string.format("QV-%d", code) end

-- kS/s from a symbol-rate word, rounded as the program rounds (up above half).
local function symbol_rate_of_word(word)
    local scaled = word * 1000000
    local rate = idiv(scaled, 1118481067)
    if math.fmod(scaled, 1118481067) > 559240533 then rate = rate + 1 end
    return rate
end

local function signed(value, bits)
    local limit = 2 ^ (bits - 1)
    if value >= limit then return value - 2 * limit end
    return value
end

-- Low 32 bits of a product of a 32-bit and a 24-bit number, exactly.
local function low32_product(c, a)
    local high, low = idiv(c, 65536), math.fmod(c, 65536)
    return math.fmod(math.fmod(high * a, 65536) * 65536 + low * a, 4294967296)
end

-- NCO frequency (Hz) from the stuffing divider: the 100 MHz byte clock over the mean divisor,
-- with the program's 32-bit sums and products.
local function nco_from_stuffing(b)
    local a = b(85, 3):uint() + 1
    local bb = b(88, 3):uint() + 1
    local c = b(91, 4):uint()
    local d = b(95, 4):uint()
    if d == 0 then return idiv(idiv(idiv(100000000000000, a), 125000), 8) end
    local sum = signed(math.fmod(c + d, 4294967296), 32)
    local divisor = signed(low32_product(c, a), 32) + signed(low32_product(d, bb), 32)
    if divisor == 0 then return 0 end
    local numerator = Int64.new(6400000000) * Int64.new(sum)
    local z
    if divisor == -1 then z = -numerator else z = numerator / Int64.new(divisor) end
    return ((z / Int64.new(8)) / Int64.new(8)):tonumber()
end

-- Frequency of the 27 MHz clock synthesizer's PLL word behind its output divider.
local function clock_frequency(divider, word)
    local n = band(rshift(word, 20), 0xFFF)
    local r = band(rshift(word, 11), 0x1FF)
    local q = band(rshift(word, 5), 0x3F)
    local p = band(rshift(word, 2), 7)
    local d = band(divider, 0x3FF)
    if n == 0 or q == 0 or d == 0 then return 0 end
    local top = n * 2 ^ p - r
    if top <= 0 then return 0 end
    local m = idiv(top, q)
    if m <= 0 then return 0 end
    return idiv(27000000 * n, m * d)
end

local function rf_text(packed)
    return string.format("%d.%03d", rshift(packed, 16), math.fmod(band(packed, 0xFFFF) + 1000, 1000))
end

local function ole_date_text(days)
    if days ~= days or days < 0 or days > 2958465 then return "no valid date" end
    return os.date("!%Y-%m-%d %H:%M:%S", math.floor((days - 25569) * 86400 + 0.5))
end

---------------------------------------------------------------------------------------------
-- Module blocks of the configuration image
---------------------------------------------------------------------------------------------

-- The device type index the read-back decoder takes: byte 125, or the second module's when
-- above 13, limited to 13.
local function readback_type(image, b)
    local t = b(125, 1):uint()
    if t > 13 and image:len() > 375 then t = math.min(image(375, 1):uint(), 13) end
    return math.min(t, 13)
end

local function rf_level_text(b, t)
    local output = t == 9 and b(75, 1):uint() or b(4, 1):uint()
    if output == 0 then return "Switched Off" end
    if t == 9 then
        local code, half = b(73, 1):uint(), b(74, 1):uint()
        return string.format("%d.%d dBuV", code, math.fmod(idiv(half, 5), 2) * 5)
    end
    local c = b(3, 1):uint()
    if t <= 9 then
        if c < 31 then return string.format("Low (code %d)", c) end
        local calibration = b(120, 2):uint()
        if calibration == 0 then calibration = 7500 end
        local x = idiv(c * 10000, calibration)
        local level = x > 0 and math.log(x) / 2.3 or 0
        return string.format("%.1f dBuV (code %d)", 20 * level + 74, c)
    end
    if c < 105 then return string.format("Error (code %d)", c) end
    return string.format("%d.%d dBuV", band(c, 0x7F), band(c, 0x80) ~= 0 and 5 or 0)
end

local function temperature(b, t)
    local raw = b(1, 1):uint()
    local value = raw
    if t <= 9 then
        local product = raw * b(122, 2):uint()
        value = idiv(product, 2560)
        if math.fmod(product, 2560) > 1280 then value = value + 1 end
        value = value - 273
    end
    return math.min(value, 100)
end

local function add_symbol_rate(tree, b)
    add(tree, f.b_auto_sr, b, 24, 1)
    local word = add(tree, f.b_sr_word, b, 25, 3)
    local rate = symbol_rate_of_word(word:uint())
    generated(tree, f.b_symbol_rate, word, rate)
    return rate
end

local function add_frequencies(tree, b, clock)
    if clock then
        local range = add(tree, f.b_clock, b, 85, 10)
        local divider = band(b(85, 1):uint(), 3) * 256 + b(86, 1):uint()
        local hz = clock_frequency(divider, b(87, 4):uint())
        generated(tree, f.b_pll, range, Int64.new(hz))
        return hz
    end
    local range = add(tree, f.b_stuffing, b, 85, 17)
    local hz = nco_from_stuffing(b)
    generated(tree, f.b_nco, range, Int64.new(hz))
    return hz
end

local function add_comment_and_rf(tree, b)
    local length = add(tree, f.b_comment_length, b, 128, 1)
    local n = math.min(length:uint(), 70)
    if n > 0 then tree:add_packet_field(f.b_comment, b(129, n), ENC_WINDOWS_1252) end
    add(tree, f.b_if, b, 200, 2)
    local packed = add(tree, f.b_rf_raw, b, 202, 4)
    local rf = rf_text(packed:uint())
    generated(tree, f.b_rf, packed, rf)
    local time = b(240, 8):le_float()
    tree:add_le(f.b_build_time, b(240, 8))
    generated(tree, f.b_build_text, b(240, 8), ole_date_text(time))
    return rf
end

-- A block the program writes into Load Data.
local function dissect_load_block(tree, b)
    add(tree, f.b_operation, b, 0, 1)
    add(tree, f.b_level_a, b, 2, 1)
    add(tree, f.b_level_b, b, 3, 1)
    add(tree, f.b_output, b, 4, 1)
    add(tree, f.b_constellation, b, 5, 1)
    add(tree, f.b_roll_off, b, 5, 1)
    add(tree, f.b_fec, b, 6, 1)
    add(tree, f.b_no_fec_marker, b, 7, 1)
    add(tree, f.b_interleaving, b, 9, 1)
    add(tree, f.b_spectrum, b, 11, 1)
    add(tree, f.b_deburst, b, 21, 1)
    local rate = add_symbol_rate(tree, b)
    add(tree, f.b_if_nco_word, b, 57, 4)
    add(tree, f.b_synthesizer, b, 69, 12)
    -- The clock-synthesizer models mark their bytes 91..94 with 00 40 02 08.
    local clock = b(91, 4):uint() == 0x00400208 and band(b(85, 1):uint(), 0xFC) == 0xBC
    add_frequencies(tree, b, clock)
    add(tree, f.b_inserter, b, 102, 1)
    add(tree, f.b_remover_off, b, 103, 1)
    add(tree, f.b_pcr, b, 104, 1)
    if b(117, 1):uint() == 0x55 then
        local cal = tree:add(f.b_calibration, b(117, 11))
        add(cal, f.b_oscillator, b, 118, 2)
        add(cal, f.b_rf_calibration, b, 120, 2)
        add(cal, f.b_voltage, b, 122, 2)
        add(cal, f.b_option, b, 124, 1)
        add(cal, f.b_type_index, b, 125, 1)
    end
    local rf = add_comment_and_rf(tree, b)
    local constellation = kConstellations[band(b(5, 1):uint(), 7)] or "?"
    return string.format("%s MHz, %s, %d kS/s", rf, constellation, rate)
end

-- A block the device sends back, read as the program's read-back decoder reads it.
local function dissect_readback_block(tree, b, image)
    local t = readback_type(image, b)
    local pcr = (t == 10 or t == 12) and b(123, 1):uint() == 1
    add(tree, f.b_operation, b, 0, 1)
    generated(tree, f.b_type_model, b(125, 1), model_of(kRowCodes[t]))
    add(tree, f.b_type_index, b, 125, 1)
    generated(tree, f.b_pcr_variant, b(123, 1), pcr)
    add(tree, f.b_temperature_raw, b, 1, 1)
    generated(tree, f.b_temperature, b(1, 1), temperature(b, t))
    add(tree, f.b_level_setting, b, 2, 1)
    add(tree, f.b_level_code, b, 3, 1)
    local level = rf_level_text(b, t)
    generated(tree, f.b_level, b(2, 2), level)
    add(tree, f.b_output, b, t == 9 and 75 or 4, 1)
    add(tree, f.b_constellation, b, 5, 1)
    add(tree, f.b_roll_off, b, 5, 1)
    add(tree, f.b_fec, b, 6, 1)
    add(tree, f.b_interleaving, b, 9, 1)
    add(tree, f.b_spectrum, b, 11, 1)
    add(tree, f.b_lock_indicator, b, 18, 1)
    add(tree, f.b_deburst, b, 21, 1)
    local rate = add_symbol_rate(tree, b)
    local deviation = signed(b(45, 3):uint(), 24)
    tree:add(f.b_sr_deviation, b(45, 3), deviation)
    local delta = deviation / 256 * 120000000 / 134217728
    generated(tree, f.b_sr_delta, b(45, 3), delta >= 0 and math.floor(delta + 0.5) or -math.floor(-delta + 0.5))
    if b(24, 1):uint() ~= 0 then
        local measured = add(tree, f.b_measured_word, b, 49, 3)
        rate = symbol_rate_of_word(measured:uint())
        generated(tree, f.b_measured_sr, measured, rate)
    end
    local service = tree:add(f.b_service, b(69, 16))
    add(service, f.b_rf_coarse, b, 74, 1)
    add(service, f.b_rf_fine, b, 75, 1)
    add(service, f.b_pd, b, 76, 1)
    add(service, f.b_i2c, b, 77, 1)
    add(service, f.b_rf_status, b, 79, 1)
    add(service, f.b_rf_lock, b, 80, 1)
    add(service, f.b_qam_up, b, 81, 1)
    add(service, f.b_qam_down, b, 82, 1)
    add(service, f.b_ts_input, b, 83, 1)
    add(service, f.b_qam_lock, b, 84, 1)
    local locked = b(18, 1):uint() == 1 and b(81, 1):uint() == 0 and b(82, 1):uint() == 0
    generated(tree, f.b_locked, b(18, 1), locked)
    local clock = t == 11 or t == 13 or pcr
    add_frequencies(tree, b, clock)
    add(tree, f.b_inserter, b, 102, 1)
    add(tree, f.b_remover_off, b, 103, 1)
    add(tree, f.b_pcr, b, 104, 1)
    add(tree, f.b_auto_resets, b, 114, 1)
    local minor = b(116, 1):uint()
    tree:add(f.b_firmware, b(115, 2), string.format("%d.%s%d", b(115, 1):uint(), minor < 10 and "0" or "", minor))
    local cal = tree:add(f.b_calibration, b(117, 11))
    add(cal, f.b_oscillator, b, 118, 2)
    add(cal, f.b_rf_calibration, b, 120, 2)
    add(cal, f.b_voltage, b, 122, 2)
    add(cal, f.b_option, b, 124, 1)
    local rf = add_comment_and_rf(tree, b)
    local constellation = kConstellations[band(b(5, 1):uint(), 7)] or "?"
    return string.format("%s, %s MHz, %s, %d kS/s, %s, %s", model_of(kRowCodes[t]), rf, constellation, rate,
                         level, locked and "locked" or "unlocked")
end

local function all_zero(range)
    local bytes = range:bytes()
    for i = 0, bytes:len() - 1 do
        if bytes:get_index(i) ~= 0 then return false end
    end
    return true
end

-- The four blocks of an image (as far as the datagram carries them).
local function dissect_image(tvb, tree, offset, readback)
    local available = math.min(tvb:len() - offset, kImageSize)
    if available <= 0 then return {} end
    local image = tvb(offset, available)
    local image_tree = tree:add(f.image, image)
    local summaries = {}
    for module = 1, 4 do
        local start = (module - 1) * kBlockSize
        if start >= available then break end
        local length = math.min(kBlockSize, available - start)
        local b = image(start, length):tvb()
        local block_tree = image_tree:add(f.block, image(start, length))
        block_tree:set_text(string.format("QAM %d", module))
        generated(block_tree, f.b_module, image(start, length), module)
        local summary
        if length < kBlockSize then
            malformed(block_tree, string.format("QAM %d block ends after %d of %d bytes", module, length, kBlockSize))
            summary = "cut short"
            add(block_tree, f.b_operation, b, 0, 1)
        elseif b(0, 1):uint() == 255 and readback then
            summary = "not present"
            add(block_tree, f.b_operation, b, 0, 1)
            block_tree:add_proto_expert_info(e.module_absent, string.format("QAM Module - %d not found", module))
        elseif not readback and all_zero(b(0, kBlockSize)) then
            summary = "not written"
        else
            summary = readback and dissect_readback_block(block_tree, b, image:tvb())
                               or dissect_load_block(block_tree, b)
        end
        generated(block_tree, f.b_state, image(start, length), summary)
        block_tree:append_text(": " .. summary)
        summaries[module] = summary
    end
    return summaries
end

---------------------------------------------------------------------------------------------
-- Requests
---------------------------------------------------------------------------------------------

local function request_name(tvb)
    if tvb:len() == 6 then return "Query" end
    if tvb:len() < 8 then return nil end
    local code = tvb(6, 2):uint()
    if code == 0x0100 then
        local text = text_at(tvb, 8, 14) or ""
        if text == "Do not Send TS" then return "Stop sampling" end
        return "TS off"
    end
    return kRequests[code]
end

-- Layout of each request after its two code bytes: { offset, length, field } in order.
local kRequestLayouts = {
    ["Reset"] = { size = 18, { 8, 10, "text" } },
    ["Input selector, step 1"] = { size = 18, { 8, 1, "mask" }, { 9, 2, "fixed" }, { 11, 7, "text" } },
    ["Input selector, step 2"] = { size = 18, { 8, 1, "mask" }, { 9, 2, "fixed" }, { 11, 7, "text" } },
    ["Store output selector"] = { size = 18, { 8, 3, "fixed" }, { 11, 7, "text" } },
    ["TS off"] = { size = 25, { 8, 13, "text" }, { 21, 2, "stream_port" }, { 23, 2, "fixed" } },
    ["Start sampling"] = { size = 25, { 8, 13, "text" }, { 21, 2, "stream_port" }, { 23, 2, "fixed" } },
    ["Stop sampling"] = { size = 25, { 8, 17, "text" } },
    ["Read Data"] = { size = 18, { 8, 10, "text" } },
}

local function dissect_request(tvb, pinfo, tree, name)
    tree:add(f.kind, "request"):set_generated()
    add(tree, f.head, tvb, 0, 6)
    if name == "Query" then
        tree:add(f.command, tvb(0, 6), "Query")
        return "Query"
    end
    add(tree, f.code, tvb, 6, 2)
    if not name then
        tree:add(f.command, tvb(6, 2), "Unknown")
        tree:add_proto_expert_info(e.unknown_command,
            string.format("Unknown command code %04X", tvb(6, 2):uint()))
        if tvb:len() > 8 then tree:add(f.content, tvb(8, tvb:len() - 8)) end
        return string.format("Unknown command %04X", tvb(6, 2):uint())
    end
    tree:add(f.command, tvb(6, 2), name)
    local info = name
    if name == "Load Data" then
        add(tree, f.text, tvb, 8, 10)
        add(tree, f.load_marker, tvb, 18, 2)
        local module = add(tree, f.load_module, tvb, 20, 1)
        add(tree, f.load_title, tvb, 21, 21)
        if module then info = string.format("Load Data, QAM %d", module:uint()) end
        if needs(tvb, tree, kLoadDataSize, "Load Data") then trailing(tvb, tree, kLoadDataSize) end
        local summaries = dissect_image(tvb, tree, kLoadImageOffset, false)
        if module and summaries[module:uint()] then info = info .. ": " .. summaries[module:uint()] end
    else
        local layout = kRequestLayouts[name]
        for _, part in ipairs(layout) do
            local range = add(tree, f[part[3]], tvb, part[1], part[2])
            if range and part[3] == "mask" then
                generated(tree, f.input, range, kInputMasks[range:uint()] or 0)
                info = string.format("%s, input mask %d", name, range:uint())
            elseif range and part[3] == "stream_port" and name == "Start sampling" then
                info = string.format("Start sampling to port %d", range:uint())
            end
        end
        if needs(tvb, tree, layout.size, name) then trailing(tvb, tree, layout.size) end
    end
    return info
end

---------------------------------------------------------------------------------------------
-- Answers
---------------------------------------------------------------------------------------------

-- What each request is answered with.
local kAnswerOf = {
    ["Query"] = "Status reply", ["Input selector, step 1"] = "Status reply",
    ["Input selector, step 2"] = "Status reply", ["Store output selector"] = "Status reply",
    ["TS off"] = "Status reply", ["Read Data"] = "Read-back", ["Load Data"] = "Program acknowledgement",
    ["Start sampling"] = "Sampling answer", ["Stop sampling"] = "Sampling answer",
}

local function dissect_status_reply(tvb, pinfo, tree)
    local parts = {}
    local mask = add(tree, f.mask, tvb, 8, 1)
    if mask then generated(tree, f.input, mask, kInputMasks[mask:uint()] or 0) end
    add(tree, f.unused, tvb, 9, 7)
    local type = add(tree, f.type, tvb, 16, 2)
    if type then
        local code = type:uint()
        generated(tree, f.model, type, model_of(code))
        generated(tree, f.description, type, kModels[code] or "New Device")
        generated(tree, f.quad, type, kQuadCodes[code] == true)
        parts[#parts + 1] = model_of(code)
    end
    local serial = add(tree, f.serial, tvb, 18, 2)
    if serial then parts[#parts + 1] = "serial " .. serial:uint() end
    add(tree, f.unused, tvb, 20, 3)
    local major = add(tree, f.version_major, tvb, 23, 1)
    local minor = add(tree, f.version_minor, tvb, 24, 1)
    if major and minor then
        local version = string.format("%d.%d", major:uint(), minor:uint())
        generated(tree, f.version, tvb(23, 2), version)
        parts[#parts + 1] = "controller " .. version
    end
    if mask then parts[#parts + 1] = "input " .. (kInputMasks[mask:uint()] or "none") end
    if tvb:len() < kStatusReplySize then
        malformed(tree, string.format("Status reply ends after %d bytes; the controller version needs %d",
                                      tvb:len(), kStatusReplySize))
    end
    return "Status reply: " .. table.concat(parts, ", ")
end

local function dissect_answer(tvb, pinfo, tree, request)
    tree:add(f.kind, "answer"):set_generated()
    local kind = request and kAnswerOf[request.name]
    if not kind then
        if request then
            tree:add_proto_expert_info(e.no_request, "Datagram after a " .. request.name .. ", which is not answered")
        else
            tree:add_proto_expert_info(e.no_request)
        end
        if tvb:len() == kReadbackSize then kind = "Read-back" else kind = "Status reply" end
    end
    tree:add(f.answer, kind):set_generated()
    local head = has_head(tvb)
    if kind == "Program acknowledgement" or kind == "Sampling answer" then
        -- Recognised by its length alone; its bytes are not read.
        if head then add(tree, f.head, tvb, 0, 6) end
        if tvb:len() > 0 then tree:add(f.content, tvb(head and 6 or 0, tvb:len() - (head and 6 or 0))) end
        if tvb:len() ~= kAckSize then
            tree:add_proto_expert_info(e.wrong_size,
                string.format("%s of %d bytes; the program takes only %d", kind, tvb:len(), kAckSize))
            return kind .. string.format(" (size error: %d bytes)", tvb:len())
        end
        return kind
    end
    if not head then
        if tvb:len() > 0 then tree:add(f.content, tvb(0, tvb:len())) end
        tree:add_proto_expert_info(e.wrong_head)
        return "Unknown Message ! (" .. kind .. " expected)"
    end
    add(tree, f.head, tvb, 0, 6)
    if kind == "Status reply" then return dissect_status_reply(tvb, pinfo, tree) end
    -- Read-back: exactly 1032 bytes, the image from byte 32.
    add(tree, f.readback_head, tvb, 6, kReadbackHeadSize - 6)
    if tvb:len() ~= kReadbackSize then
        tree:add_proto_expert_info(e.wrong_size,
            string.format("Unknown message ! (Size Error): read-back of %d bytes, not %d", tvb:len(), kReadbackSize))
    end
    local summaries = dissect_image(tvb, tree, kReadbackHeadSize, true)
    local info = "Read-back"
    if summaries[1] then info = info .. ", QAM 1: " .. summaries[1] end
    return info
end

---------------------------------------------------------------------------------------------
-- Stream datagrams
---------------------------------------------------------------------------------------------

local stream_state = {}  -- per flow: last sequence and time stamp (first pass)
local stream_frames = {} -- per frame: what the first pass found

local function dissect_stream(tvb, pinfo, root)
    pinfo.cols.protocol = "QV-Net TS"
    local tree = root:add(qvts, tvb())
    if tvb:len() < kTrailerSize then
        tree:add_proto_expert_info(ets.malformed,
            string.format("Stream datagram of %d bytes: shorter than its %d-byte trailer", tvb:len(), kTrailerSize))
        pinfo.cols.info = "Stream datagram (malformed)"
        return
    end
    local payload = tvb:len() - kTrailerSize
    if payload > 0 then tree:add(ts.payload, tvb(0, payload)) end
    if tvb:len() ~= kStreamDatagramSize then
        tree:add_proto_expert_info(ets.malformed,
            string.format("Stream datagram of %d bytes; the device sends %d (%d TS bytes and the trailer)",
                          tvb:len(), kStreamDatagramSize, kStreamPayloadSize))
    end
    local trailer_range = tvb(payload, kTrailerSize)
    local trailer = tree:add(ts.trailer, trailer_range)
    local stamp = tvb(payload + 1, 4):le_uint()
    trailer:add_le(ts.timestamp, tvb(payload + 1, 4))
    generated(trailer, ts.time_us, tvb(payload + 1, 4), stamp * 1000000 / kTimestampHz)
    local sequence = tvb(payload + 7, 1):uint()
    trailer:add(ts.sequence, tvb(payload + 7, 1))
    trailer:add(ts.other, tvb(payload, 1))
    trailer:add(ts.other, tvb(payload + 5, 2))
    trailer:add(ts.other, tvb(payload + 8, kTrailerSize - 8))

    if not pinfo.visited then
        local flow = tostring(pinfo.src) .. ":" .. pinfo.src_port .. ">" .. tostring(pinfo.dst) .. ":" .. pinfo.dst_port
        local last = stream_state[flow]
        local found = {}
        if last then
            found.expected = math.fmod(last.sequence + 1, 256)
            found.delta = math.fmod(stamp - last.stamp + 4294967296, 4294967296)
        end
        stream_state[flow] = { sequence = sequence, stamp = stamp }
        stream_frames[pinfo.number] = found
    end
    local found = stream_frames[pinfo.number] or {}
    if found.delta then generated(trailer, ts.delta_us, tvb(payload + 1, 4), found.delta * 1000000 / kTimestampHz) end
    if found.expected then
        generated(trailer, ts.expected, tvb(payload + 7, 1), found.expected)
        if found.expected ~= sequence then
            local lost = math.fmod(sequence - found.expected + 256, 256)
            generated(trailer, ts.lost, tvb(payload + 7, 1), lost)
            trailer:add_proto_expert_info(ets.gap, string.format("Sequence %d after %d: %d datagrams missing",
                sequence, math.fmod(found.expected + 255, 256), lost))
        end
    end
    pinfo.cols.info = string.format("Stream datagram, sequence %d, time stamp %u", sequence, stamp)
end

---------------------------------------------------------------------------------------------
-- Dispatch
---------------------------------------------------------------------------------------------

local pending = {} -- per controller and peer: the last request (first pass)
local answers = {} -- per answer frame: its request

function qvnet.init()
    pending, answers, stream_state, stream_frames = {}, {}, {}, {}
end

local function is_request(tvb, pinfo)
    if controller_ports[pinfo.dst_port] then return true end
    if controller_ports[pinfo.src_port] then return false end
    -- Neither side on a known controller port: a known command of its own length is a request.
    local name = request_name(tvb)
    local layout = kRequestLayouts[name]
    return name == "Query" or (name == "Load Data" and tvb:len() == kLoadDataSize)
        or (layout ~= nil and tvb:len() == layout.size)
end

local function dissect(tvb, pinfo, root)
    local head = has_head(tvb)
    local control_side = controller_ports[pinfo.src_port] or controller_ports[pinfo.dst_port]
    if not head and not control_side and stream_ports[pinfo.dst_port] then
        dissect_stream(tvb, pinfo, root)
        return
    end
    pinfo.cols.protocol = "QV-Net"
    local tree = root:add(qvnet, tvb())
    if tvb:len() == 0 then
        malformed(tree, "Empty datagram")
        pinfo.cols.info = "Empty datagram"
        return
    end
    if is_request(tvb, pinfo) then
        if not head then
            tree:add_proto_expert_info(e.wrong_head)
            tree:add(f.content, tvb())
            pinfo.cols.info = "Command without head"
            return
        end
        local name = request_name(tvb)
        if not pinfo.visited then
            local key = tostring(pinfo.dst) .. ":" .. pinfo.dst_port .. "|" .. tostring(pinfo.src) .. ":" .. pinfo.src_port
            pending[key] = { name = name or "command of unknown code", frame = pinfo.number, time = pinfo.abs_ts }
        end
        if tvb:len() < 8 and name ~= "Query" then
            add(tree, f.head, tvb, 0, 6)
            malformed(tree, string.format("Command of %d bytes: ends before its code bytes", tvb:len()))
            pinfo.cols.info = "Command (malformed)"
            return
        end
        local info = dissect_request(tvb, pinfo, tree, name)
        pinfo.cols.info = info
        tree:append_text(", " .. info)
        return
    end
    if not pinfo.visited then
        local key = tostring(pinfo.src) .. ":" .. pinfo.src_port .. "|" .. tostring(pinfo.dst) .. ":" .. pinfo.dst_port
        local request = pending[key]
        if request then
            -- A Reset is answered by nothing; whatever comes after it is not its answer.
            answers[pinfo.number] = request
        end
    end
    local request = answers[pinfo.number]
    if request then
        generated(tree, f.request_in, tvb(0, 0), request.frame)
        generated(tree, f.answer_ms, tvb(0, 0), (pinfo.abs_ts - request.time) * 1000)
    end
    local info = dissect_answer(tvb, pinfo, tree, request)
    pinfo.cols.info = info
    tree:append_text(", " .. info)
end

function qvnet.dissector(tvb, pinfo, root)
    local ok, problem = pcall(dissect, tvb, pinfo, root)
    if not ok then
        -- Never an error for Wireshark: what could not be read is told as malformed.
        root:add(qvnet, tvb()):add_proto_expert_info(e.internal, "Not decoded: " .. tostring(problem))
    end
    return tvb:len()
end

register_ports()
