/*
 * Turns the command-line words into Options, including the DeviceConfig and its faults, or into an
 * error text naming the first bad word. One table maps each option that takes a value to a handler
 * that parses and stores it, and a second table maps bare flags to setters. The loop accepts both
 * "--name value" and "--name=value". Some counts go into local optionals and are copied into the
 * config only after every word was read, so that a zero --only-baud can be refused. Help and
 * version are only recorded.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace devsim {
namespace {

// Help text returned by usageText. The parser does not set the defaults it names; it only
// overwrites the fields an option names.
const char kUsage[] =
    "Usage: talvexupdate-devsim [options]\n"
    "Plays the device at the far end of a serial line on a pseudo-terminal. The first\n"
    "line of standard output is \"PTY /dev/pts/N\"; open that path as the serial port.\n"
    "Runs until SIGTERM or SIGINT, --exit-after-restart or --timeout.\n"
    "\n"
    "Run and output:\n"
    "  --link PATH              also make PATH a symbolic link to the pseudo-terminal;\n"
    "                           refused when PATH exists and is no symbolic link, removed\n"
    "                           at exit only while it still points at this simulator\n"
    "  --report PATH            write a JSON report at exit (every kind of stop)\n"
    "  --image-out DIR          write each programmed segment as DIR/seg_XX.bin (DIR is made)\n"
    "                           (65536 bytes, bytes never written are 0x00)\n"
    "  --exit-after-restart N   exit after the N-th restart frame\n"
    "  --timeout SECONDS        exit after this long without a received byte\n"
    "  --verbose                print the exchanges on standard error at exit\n"
    "  -h, --help               print this help and exit\n"
    "  --version                print the version and exit\n"
    "Identity:\n"
    "  --kind 64k|short|full    0x1C answer; lead C3 with the 16-byte block; lead C4\n"
    "                           (or --lead) with block, header and parameters (default full)\n"
    "  --lead BYTE              lead byte of a full packet: C4 (default), C5, C7, C8;\n"
    "                           any other byte plays a device the tool does not know\n"
    "  --type TEXT              device type code, up to 3 characters (default QRa)\n"
    "  --hardware TEXT          hardware version, up to 2 characters (default A1)\n"
    "  --firmware TEXT          firmware version, up to 3 characters (default 4L1)\n"
    "  --aux LIST               parameters, comma-separated, up to 3 characters each\n"
    "  --serial TEXT|none       serial number, up to 16 characters (default 12345678);\n"
    "                           none sends a block of 0xFF, an empty TEXT zeros\n"
    "Timing and line:\n"
    "  --program-delay MS       time to program a block or a serial number before 0xF4\n"
    "                           (default 10)\n"
    "  --frame-gap MS           a partial frame is dropped (answer 0xFE) after this long\n"
    "                           without a further byte (default 100)\n"
    "  --only-baud RATE         answer only while the line is set to RATE\n"
    "  --line-baud RATE         pace every byte at RATE, 10 bits a character, both ways\n"
    "  --restart-chatter N      send N zero bytes after each restart frame (default 0)\n"
    "Faults:\n"
    "  --fail-block K:CODE      after the K-th end-of-block answer CODE (F6, F7, F8, or\n"
    "                           none for no answer) instead of F4; may be repeated\n"
    "  --fail-serial CODE       second answer to the serial number packet (F6, F7, F8, none)\n"
    "  --serial-first CODE      first answer to the serial number packet instead of FA\n"
    "                           (FE even to a good packet, F6.., none); nothing is programmed\n"
    "  --nak-every N            answer every N-th frame 0xF5 (the frame is not taken;\n"
    "                           the resend that follows it is)\n"
    "  --silent-after N         answer nothing at all after the N-th frame\n"
    "  --end-with-1c-at N       answer the N-th frame 0x1C\n"
    "  --bad-packet-sum-once    the first information packet carries a wrong sum\n"
    "  --bad-packet-sum N       the first N information packets (resends included) do\n"
    "  --cut-packet block|params  the first information packet stops inside its block, or\n"
    "                           before its last 3 bytes (a parameter), and has no sum\n"
    "  --param-count BYTE       send this parameter count (hex, e.g. 80) whatever --aux says\n"
    "  --hangup-after N         close the line after answering the N-th frame\n"
    "                           (0: at the first byte received)\n"
    "  --hangup-at-request N    close the line when the N-th 0x1C request arrives\n"
    "  --hangup-in packet|serial  close the line inside an exchange: after the lead and\n"
    "                           10 bytes of the first information packet, or once the\n"
    "                           serial number packet has arrived, before answering it\n"
    "  --noise                  stray bytes where the tool ignores them: one in every\n"
    "                           programming wait, three after a restart frame\n"
    "  --stray-before-answer N  the answers to the first N requests (0x1C) start with a\n"
    "                           stray byte 0x55\n"
    "\n"
    "Frames are binary records, text lines of the unformatted send (\":LLAAAATT..CC\\n\")\n"
    "count as frames too. A frame or line with a wrong checksum is answered 0xFE; a\n"
    "good line is answered 0xFA. A record frame before any block ID is refused (0xFE).\n"
    "Frames and end-of-blocks are counted from 1 over the whole run, resends included.\n"
    "A range-form block ID names a block of segment FF. Once the first 16 bytes of\n"
    "segment FE are programmed they are the device's serial number block. After 0xFB the\n"
    "device waits for the 17-byte serial number packet; the frame gap counts from its first\n"
    "byte. After a\n"
    "restart frame, a handshake answered 0xFA starts a verification pass, whose records\n"
    "are compared with the image. At most 4096 answer bytes wait for the tool to read\n"
    "them; further ones are dropped and counted in the report.\n";

// Decimal only: the whole text must be digits that fit in unsigned, so "", "12x", "-1" and "+5"
// all fail, as does a value past the unsigned range.
bool parseUnsigned(const std::string& text, unsigned& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Accepts hex text of value 0xFF or less in either case, with an optional 0x or 0X prefix: "80",
// "0x80" and "fF" pass, while "100" and "g1" fail.
bool parseHexByte(std::string text, std::uint8_t& value) {
  // The prefix is stripped only when something follows it, so a bare "0x" is left whole and then
  // fails on its trailing "x".
  if (text.size() > 2 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) text = text.substr(2);
  unsigned v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v, 16);
  if (ec != std::errc() || ptr != end || text.empty() || v > 0xFF) return false;
  value = static_cast<std::uint8_t>(v);
  return true;
}

// "none" means no answer at all and becomes an empty code; any other text must be a hex byte.
bool parseAnswerCode(const std::string& text, AnswerCode& code) {
  if (text == "none") {
    code = std::nullopt;
    return true;
  }
  std::uint8_t value = 0;
  if (!parseHexByte(text, value)) return false;
  code = value;
  return true;
}

// Fractional seconds such as 0.5 are allowed; negative values, empty text and trailing text fail.
bool parseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && value >= 0;
}

}  // namespace

const char* usageText() { return kUsage; }

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  DeviceConfig& d = o.device;
  Faults& f = d.faults;

  using Handler = std::function<bool(const std::string&)>;
  // Makes a handler that stores a decimal count into an optional. The returned lambda keeps a
  // reference, so each target must outlive the table; every target here is either a local of this
  // function or a field of parsed.
  auto count = [](std::optional<unsigned>& target) {
    return [&target](const std::string& v) {
      unsigned n = 0;
      if (!parseUnsigned(v, n)) return false;
      target = n;
      return true;
    };
  };
  // Text fields must be 1 to width characters long, so an empty --type is refused.
  auto text = [](std::string& target, std::size_t width) {
    return [&target, width](const std::string& v) {
      if (v.empty() || v.size() > width) return false;
      target = v;
      return true;
    };
  };
  // Takes whole milliseconds and stores them as the nanosecond duration; 250 becomes 250000000 ns.
  auto millis = [](std::chrono::nanoseconds& target) {
    return [&target](const std::string& v) {
      unsigned n = 0;
      if (!parseUnsigned(v, n)) return false;
      target = std::chrono::milliseconds(n);
      return true;
    };
  };
  // These are read into optionals so that the checks after the loop can tell an option given as 0
  // from one not given.
  std::optional<unsigned> onlyBaud, exitAfter, lineBaud, nakEvery;

  // Options that take a value. Each handler returns false for text it refuses, and that becomes a
  // "bad value" error.
  const std::map<std::string, Handler> withValue = {
      {"--link",
       [&](const std::string& v) {
         o.link = v;
         // The empty path is stored, but the parse then fails, so it is never used.
         return !v.empty();
       }},
      {"--report",
       [&](const std::string& v) {
         o.report = v;
         return !v.empty();
       }},
      {"--image-out",
       [&](const std::string& v) {
         o.imageOut = v;
         return !v.empty();
       }},
      {"--exit-after-restart", count(exitAfter)},
      {"--timeout", [&](const std::string& v) { return parseSeconds(v, o.timeoutSeconds); }},
      {"--kind",
       [&](const std::string& v) {
         if (v == "64k")
           d.kind = DeviceKind::System64k;
         else if (v == "short")
           d.kind = DeviceKind::Short;
         else if (v == "full")
           d.kind = DeviceKind::Full;
         else
           return false;
         return true;
       }},
      {"--lead", [&](const std::string& v) { return parseHexByte(v, d.lead); }},
      {"--type", text(d.type, 3)},
      {"--hardware", text(d.hardware, 2)},
      {"--firmware", text(d.firmware, 3)},
      {"--aux",
       [&](const std::string& v) {
         // Each --aux replaces any earlier one, and an empty value leaves no parameters.
         d.aux.clear();
         if (v.empty()) return true;
         std::stringstream in(v);
         std::string item;
         // "a,,b" meets an empty item and fails, and "abcd" fails for its length.
         while (std::getline(in, item, ',')) {
           if (item.empty() || item.size() > 3) return false;
           d.aux.push_back(item);
         }
         // getline yields no empty last item after a trailing comma, so "a," is caught only here.
         if (v.back() == ',') return false;
         return d.aux.size() <= 127;
       }},
      {"--serial",
       [&](const std::string& v) {
         // On refusal the earlier block is kept and the option fails.
         auto block = serialBlockFromText(v);
         if (block) d.infoBlock = *block;
         return block.has_value();
       }},
      {"--program-delay", millis(d.programDelay)},
      {"--frame-gap", millis(d.frameGap)},
      {"--only-baud", count(onlyBaud)},
      {"--line-baud", count(lineBaud)},
      {"--fail-block",
       [&](const std::string& v) {
         // The format is K:CODE with K counted from 1. For example "3:F7" makes the 3rd
         // end-of-block answer F7, and "2:none" gives no answer. Repeating a K keeps the last code
         // given for it.
         const auto colon = v.find(':');
         unsigned k = 0;
         AnswerCode code;
         // K = 0 is refused, because end-of-blocks are counted from 1.
         if (colon == std::string::npos || !parseUnsigned(v.substr(0, colon), k) || k == 0 ||
             !parseAnswerCode(v.substr(colon + 1), code))
           return false;
         f.failBlocks[k] = code;
         return true;
       }},
      {"--fail-serial",
       [&](const std::string& v) {
         AnswerCode code;
         if (!parseAnswerCode(v, code)) return false;
         f.failSerial = code;
         return true;
       }},
      {"--serial-first",
       [&](const std::string& v) {
         AnswerCode code;
         if (!parseAnswerCode(v, code)) return false;
         f.serialFirst = code;
         return true;
       }},
      {"--bad-packet-sum", [&](const std::string& v) { return parseUnsigned(v, f.badPacketSums); }},
      {"--cut-packet",
       [&](const std::string& v) {
         if (v == "block")
           f.cutPacket = PacketCut::Block;
         else if (v == "params")
           f.cutPacket = PacketCut::Parameters;
         else
           return false;
         return true;
       }},
      {"--param-count",
       [&](const std::string& v) {
         // The value is parsed as hex, so "80" means 0x80 = 128, not decimal 80.
         std::uint8_t count = 0;
         if (!parseHexByte(v, count)) return false;
         f.parameterCount = count;
         return true;
       }},
      {"--hangup-in",
       [&](const std::string& v) {
         if (v == "packet")
           f.hangupIn = HangupPoint::Packet;
         else if (v == "serial")
           f.hangupIn = HangupPoint::SerialPacket;
         else
           return false;
         return true;
       }},
      {"--nak-every", count(nakEvery)},
      {"--stray-before-answer", [&](const std::string& v) { return parseUnsigned(v, f.strayBeforeAnswer); }},
      {"--silent-after", count(f.silentAfter)},
      {"--end-with-1c-at", count(f.endWith1cAt)},
      {"--hangup-after", count(f.hangupAfter)},
      {"--hangup-at-request", count(f.hangupAtRequest)},
      {"--restart-chatter",
       [&](const std::string& v) { return parseUnsigned(v, d.restartChatter) && d.restartChatter <= 1000; }},
  };
  // Flags take no value, so "--verbose=1" skips this table and then fails as an unknown option.
  // --bad-packet-sum-once only raises the count to at least 1, so a larger --bad-packet-sum is
  // kept whichever of the two comes first.
  const std::map<std::string, std::function<void()>> flags = {
      {"--bad-packet-sum-once", [&] { f.badPacketSums = std::max(f.badPacketSums, 1u); }},
      {"--noise", [&] { f.noise = true; }},
      {"--verbose", [&] { o.verbose = true; }},
      {"--help", [&] { o.help = true; }},
      {"-h", [&] { o.help = true; }},
      {"--version", [&] { o.version = true; }},
  };

  // Each word is a name, possibly with "=value". Words not starting with "--" are never split, so
  // "-h=x" is looked up whole and fails as unknown.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // The split is at the first "=", so "--link=a=b" gives the value "a=b", and "--report=" gives
    // an empty value, which its handler refuses.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (auto flag = flags.find(name); flag != flags.end() && !value) {
      flag->second();
      continue;
    }
    auto handler = withValue.find(name);
    if (handler == withValue.end()) {
      parsed.error = "unknown option " + name;
      return parsed;
    }
    if (!value) {
      // A value option given as the last word has nothing left to take.
      if (i + 1 >= args.size()) {
        parsed.error = "missing value for " + name;
        return parsed;
      }
      // The next word is taken as the value even when it begins with "--", so "--link --verbose"
      // makes a link at a path named --verbose.
      value = args[++i];
    }
    if (!handler->second(*value)) {
      parsed.error = "bad value for " + name + ": " + *value;
      return parsed;
    }
  }
  // Only the last --only-baud given counts: "0" then "9600" passes, while "9600" then "0" fails.
  if (onlyBaud) {
    if (*onlyBaud == 0) {
      parsed.error = "bad value for --only-baud: 0";
      return parsed;
    }
    // Copied only when the option was given; otherwise the config keeps its own value.
    d.onlyBaud = onlyBaud;
  }
  // A zero from these options is stored as given; for exitAfterRestart and lineBaud that is the
  // same as their off default.
  if (exitAfter) o.exitAfterRestart = *exitAfter;
  if (lineBaud) o.lineBaud = *lineBaud;
  if (nakEvery) f.nakEvery = *nakEvery;
  return parsed;
}

}  // namespace devsim
