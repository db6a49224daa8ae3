// The command line: what each option sets, and the exact message of every
// way to get it wrong.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace talv;

namespace {

// What a parse came to: the fields given, in a fixed order, or the error.
std::string outcome(std::initializer_list<const char*> args)
{
    // The strings are copied because the parser takes writable char pointers while the arguments
    // are const. The list is complete before the first pointer is taken: growing it later could
    // move the strings and leave argv pointing at freed memory.
    std::vector<std::string> words{"talv"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // As main receives it, argv ends with a null pointer that the count leaves out: for one
    // option, words.size() is 2 and argv holds 3 entries.
    argv.push_back(nullptr);
    // Declared outside the try block so that the fields can be read after it. Only a UsageError
    // becomes text; another exception would escape and fail the test.
    CommandLine cl;
    try {
        cl = parseCommandLine(int(words.size()), argv.data());
    } catch (const UsageError& e) {
        return std::string("error: ") + e.what();
    }
    std::string s;
    // Puts a blank between parts but none before the first, so a parse that sets nothing gives an
    // empty string, as the row without arguments expects.
    auto add = [&](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
    // The order of these lines, not of the command line, fixes the order of the text: --speed 1
    // --audio-device pulse comes out as audio=pulse speed=1.000000.
    if (cl.help) add("help");
    if (cl.version) add("version");
    if (cl.demo) add("demo");
    if (cl.simulationFile) add("sim=" + *cl.simulationFile);
    for (const std::string& d : cl.discs) add("disc=" + d);
    if (cl.analog) add("analog");
    if (cl.audioDevice) add("audio=" + *cl.audioDevice);
    if (cl.noSound) add("no-sound");
    if (cl.noMpris) add("no-mpris");
    if (cl.traceFile) add("trace=" + *cl.traceFile);
    // std::to_string writes six decimals, so 0.25 is expected as 0.250000.
    if (cl.speed) add("speed=" + std::to_string(*cl.speed));
    if (cl.colourTier) add("colour=" + std::to_string(int(*cl.colourTier)));
    return s;
}

// The initializer_list only points at its array of words. That array lives as long as the Case
// when the row is written in place with braces, but a copy of a Case must not outlive the
// original.
struct Case {
    std::initializer_list<const char*> args;
    std::string want;
};

TEST(CommandLine, EachOptionSetsItsField)
{
    // Asking parseColourTier for the number of mono keeps that number out of the table. The mode
    // auto leaves colourTier unset, so its row expects no colour part.
    const std::string mono = "colour=" + std::to_string(int(*parseColourTier("mono")));
    const Case cases[] = {
        {{}, ""},
        {{"--help"}, "help"},
        {{"-h", "--help", "--version", "--version"}, "help version"},
        {{"--help", "--demo", "--sim", "x.json"}, "help demo sim=x.json"},  // no conflict checks
        {{"--demo", "--no-mpris", "--trace", "t.txt"}, "demo no-mpris trace=t.txt"},
        {{"--sim=a=b.json", "--speed=0.25"}, "sim=a=b.json speed=0.250000"},
        {{"--demo", "--speed", "100"}, "demo speed=100.000000"},
        {{"--demo", "--speed", "1", "--audio-device", "pulse"}, "demo audio=pulse speed=1.000000"},
        {{"/dev/sr0", "b.cue", "--analog", "--no-sound"}, "disc=/dev/sr0 disc=b.cue analog no-sound"},
        {{"--demo", "--colour", "auto"}, "demo"},
        {{"--demo", "--color=mono"}, "demo " + mono},
        {{"--trace=t.txt"}, "trace=t.txt"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const char* a : c.args) args += std::string(" ") + a;
        EXPECT_EQ(outcome(c.args), c.want) << args;
    }
}

TEST(CommandLine, EveryMistakeHasItsOwnMessage)
{
    // Rows that look alike differ in the check that stops them. A long option is named without its
    // value, --bogus for --bogus=1, while -h=1 is quoted whole. An empty value after = is still a
    // value: --sim= is told about the file name, a bare --sim about the missing value. For
    // --speed, 0 is refused as not positive, but 0.2 is positive and fails the range. The last row
    // gives 24 names where D: to Z: has 23 letters.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"-h=1"}, "unknown option -h=1"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"--sim"}, "option --sim needs a value"},
        {{"--demo", "--color"}, "option --color needs a value"},
        {{"--demo", "--trace"}, "option --trace needs a value"},
        {{"--help=yes"}, "option --help takes no value"},
        {{"--version="}, "option --version takes no value"},
        {{"--demo", "--no-mpris=yes"}, "option --no-mpris takes no value"},
        {{"--analog=1"}, "option --analog takes no value"},
        {{"--no-sound=1"}, "option --no-sound takes no value"},
        {{"--demo", "--demo"}, "option --demo given twice"},
        {{"--analog", "--analog"}, "option --analog given twice"},
        {{"--no-sound", "--no-sound"}, "option --no-sound given twice"},
        {{"--demo", "--no-mpris", "--no-mpris"}, "option --no-mpris given twice"},
        {{"--sim", "a", "--sim=b"}, "option --sim given twice"},
        {{"--demo", "--trace", "a", "--trace", "b"}, "option --trace given twice"},
        {{"--audio-device", "a", "--audio-device", "b"}, "option --audio-device given twice"},
        {{"--demo", "--speed", "2", "--speed", "3"}, "option --speed given twice"},
        {{"--demo", "--colour", "8", "--color", "16"}, "option --color given twice"},
        // "auto" is a mode given like any other.
        {{"--demo", "--colour", "auto", "--colour", "16"}, "option --colour given twice"},
        {{"--demo", "--colour", "auto", "--color=auto"}, "option --color given twice"},
        {{"--demo", "--colour", "16", "--colour", "auto"}, "option --colour given twice"},
        // Checked before its value is wanted.
        {{"--demo", "--demo=1"}, "option --demo takes no value"},
        {{"--sim", "a", "--sim"}, "option --sim given twice"},
        {{"--audio-device="}, "--audio-device needs a device name"},
        {{"--sim="}, "--sim needs a file name"},
        {{"--demo", "--trace="}, "--trace needs a file name"},
        {{"--demo", "--trace", ""}, "--trace needs a file name"},
        {{"--demo", "--speed", "fast"}, "--speed needs a positive number, not \"fast\""},
        {{"--demo", "--speed="}, "--speed needs a positive number, not \"\""},
        {{"--demo", "--speed", "0"}, "--speed needs a positive number, not \"0\""},
        {{"--demo", "--speed", "-3"}, "--speed needs a positive number, not \"-3\""},
        {{"--demo", "--speed", "inf"}, "--speed needs a positive number, not \"inf\""},
        {{"--demo", "--speed", "2x"}, "--speed needs a positive number, not \"2x\""},
        {{"--demo", "--speed", "100.5"}, "--speed must be from 0.25 to 100, not \"100.5\""},
        {{"--demo", "--speed", "0.2"}, "--speed must be from 0.25 to 100, not \"0.2\""},
        {{"--demo", "--colour", "pink"}, "unknown colour mode \"pink\""},
        {{"--demo", "--sim", "a"}, "--demo and --sim cannot be used together"},
        {{"a.cue", "--demo"}, "drives or disc images and --demo cannot be used together"},
        {{"a.cue", "--sim", "s"}, "drives or disc images and --sim cannot be used together"},
        {{"--analog", "--sim", "s"}, "--analog works only with CD drives"},
        {{"--speed", "2", "a.cue"}, "--speed works only with --demo or --sim"},
        {{"--demo", "--speed", "2", "--audio-device", "x"},
         "--audio-device and --speed cannot be used together: the music plays at speed 1 only"},
        {{"--no-sound", "--audio-device", "x"}, "--no-sound and --audio-device cannot be used together"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
          "20", "21", "22", "23", "24"},
         "too many drives and disc images: D: to Z: at most"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const char* a : c.args) args += std::string(" ") + a;
        // Only a caught UsageError gets this prefix from outcome, so a row that parses without an
        // error cannot match.
        EXPECT_EQ(outcome(c.args), "error: " + c.want) << args;
    }
}

}  // namespace
