/*
 * Builds the manual page as one roff string by walking the command-line table and the default key
 * bindings and setting fixed text around what it finds. manualPage writes the sections in reading
 * order to a single stream and hands that stream to the helpers for options, commands and keys.
 * Text from those tables is escaped first and given its font marks afterwards, so the marks
 * themselves stay intact. The CLI::App is read, not changed, and its options and subcommands must
 * be added before the call.
 */
#include "app/manual_page.hpp"

#include <CLI/CLI.hpp>
#include <sstream>

#include "engine/bindings.hpp"
#include "scenes/replay_viewer_scene.hpp"

namespace app {

namespace {

// Text as roff shows it: backslashes escaped, and a line never taken for a request.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  // Done after the loop so that the backslash of the zero-width \& is not escaped in turn: ".TP"
  // becomes "\&.TP" and prints as ".TP".
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// An option's or command's name in bold, with its dashes as minus signs (typed as they show).
std::string bold(const std::string& name) {
  std::string out = "\\fB";
  // Escaping comes first: "--level" gives \fB\-\-level\fR, while the other order would escape the
  // backslash of \- and show it on the page.
  for (char c : roff(name)) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out + "\\fR";
}

// The kind of value an option takes, as --help names it before any check it adds ("FLOAT",
// "TEXT"), or empty for a flag.
std::string valueName(const CLI::Option& option) {
  if (option.get_items_expected_max() == 0) return {};
  // A check with a description adds it after a colon, so the "TEXT:FILE" of --script is cut to
  // "TEXT". Without a colon, find gives npos and the whole name is kept.
  const std::string type = option.get_type_name();
  return type.substr(0, type.find(':'));
}

void writeOptions(std::ostream& out, const CLI::App& cli) {
  for (const CLI::Option* option : cli.get_options()) {
    // Hidden options have no group, and positionals belong to their command's entry.
    if (option->get_group().empty() || !option->nonpositional()) continue;
    std::string names;
    for (const std::string& s : option->get_snames())
      names += (names.empty() ? "" : ", ") + bold("-" + s);
    for (const std::string& l : option->get_lnames())
      names += (names.empty() ? "" : ", ") + bold("--" + l);
    const std::string value = valueName(*option);
    // .TP takes the next line as the entry's tag, so names and value must share one line, with the
    // description below.
    out << ".TP\n"
        << names << (value.empty() ? "" : " \\fI" + roff(value) + "\\fR") << '\n'
        << roff(option->get_description()) << '\n';
  }
}

// A command with its own arguments (and its positional arguments described below it).
void writeCommand(std::ostream& out, const CLI::App& command, const std::string& prefix) {
  const std::string name = prefix.empty() ? command.get_name() : prefix + " " + command.get_name();
  // The accept-all filter matters: without an argument, get_subcommands returns the subcommands
  // that were parsed, not those defined.
  const auto subcommands = command.get_subcommands([](const CLI::App*) { return true; });
  // A group gets no entry of its own; it passes its name down as the prefix, so "progress" yields
  // "progress show" and "progress reset".
  if (!subcommands.empty()) {
    for (const CLI::App* sub : subcommands) writeCommand(out, *sub, name);
    return;
  }
  // Gathered apart in one pass, because the tag line needs all the arguments before the first
  // description is written.
  std::string arguments;
  std::string described;
  for (const CLI::Option* option : command.get_options()) {
    // A command's own flags (records --verify, replay --race) are described too; its help is not.
    const bool flag =
        option->nonpositional() && !option->get_group().empty() && option != command.get_help_ptr();
    if (!option->get_positional() && !flag) continue;
    const std::string what =
        flag ? bold(option->get_name()) : "\\fI" + roff(option->get_name(true)) + "\\fR";
    // Brackets mark a flag as optional: replay reads "replay FILE [--race]". `what` already holds
    // font escapes, so it must not go through roff again.
    arguments += flag ? " [" + what + "]" : " " + what;
    described += ".br\n" + what + ": " + roff(option->get_description()) + '\n';
  }
  out << ".TP\n"
      << bold(name) << arguments << '\n'
      << roff(command.get_description()) << '\n'
      << described;
}

// The default codes of `key`, "W, Up, Pad dpup".
std::string codesOf(const engine::Bindings& keys, engine::Key key) {
  std::string codes;
  for (int slot = 0; slot < engine::Bindings::kSlots; ++slot) {
    const std::string& code = keys.code(key, slot);
    // An unused slot is skipped, so it leaves no stray comma; a key without default codes gives an
    // empty string.
    if (!code.empty()) codes += (codes.empty() ? "" : ", ") + roff(code);
  }
  return codes;
}

void writeKeys(std::ostream& out) {
  const engine::Bindings keys = engine::Bindings::defaults();
  for (const engine::BindableKey& key : engine::kBindableKeys)
    out << ".TP\n\\fB" << roff(key.name) << "\\fR\n" << codesOf(keys, key.key) << '\n';
  out << ".PP\nIn the replay viewer (the same keys, as rebound):\n";
  for (const game::scenes::ViewerKey& k : game::scenes::kViewerKeys) {
    std::string codes = codesOf(keys, k.key);
    // Key::Count stands for "no second key" here and must not reach codesOf.
    if (k.also != engine::Key::Count) codes += ", " + codesOf(keys, k.also);
    out << ".TP\n\\fB" << codes << "\\fR\n" << roff(k.does) << '\n';
  }
}

}  // namespace

std::string manualPage(const CLI::App& cli, const std::string& version) {
  std::ostringstream out;
  // The version is quoted because it holds a space and must stay one argument of .TH. The counts
  // of vehicles and levels further down are typed by hand and have to follow the ranges
  // parseOptions accepts.
  out << ".TH GATECRASH 6 \"\" \"" << roff(version) << "\" \"Games\"\n"
      << ".SH NAME\n"
      << "gatecrash \\- a 3D stunt-driving game\n"
      << ".SH SYNOPSIS\n"
      << ".B gatecrash\n"
      << "[\\fIoptions\\fR]\n"
      << ".br\n"
      << ".B gatecrash\n"
      << "\\fIcommand\\fR [\\fIarguments\\fR] [\\fIoptions\\fR]\n"
      << ".SH DESCRIPTION\n"
      << roff(cli.get_description()) << '\n'
      << ".PP\n"
      << "Pick one of six vehicles in the garage, level mode or free mode and one of ten "
         "levels, and drive the course: checkpoint gates passed in order each add 30 seconds "
         "to the clock, and a completed level pays coins and opens the next one. Without "
         "options the game opens a window on its title card and then the menus; with no "
         "display it runs headless and says so.\n"
      << ".SH OPTIONS\n";
  writeOptions(out, cli);
  out << ".SH COMMANDS\n"
      << "A command does its work and exits instead of starting the game; the options above "
         "may follow it.\n";
  for (const CLI::App* command : cli.get_subcommands([](const CLI::App*) { return true; })) {
    writeCommand(out, *command, "");
  }
  out << ".SH KEYS\n"
      << "The default keys and gamepad buttons; each can be changed in Options, Controls.\n";
  writeKeys(out);
  // From here on the text is fixed: a change of paths, environment variables or exit statuses
  // elsewhere has to be repeated here.
  out << ".SH FILES\n"
      << ".TP\n"
      << ".I $XDG_DATA_HOME/gatecrash/progress.db\n"
      << "The save (else in \\fI~/.local/share/gatecrash\\fR), written through at once. A save "
         "that cannot be read is moved aside into a dated folder beside it, never deleted.\n"
      << ".TP\n"
      << ".I $XDG_CONFIG_HOME/gatecrash/options.json\n"
      << "The options (else in \\fI~/.config/gatecrash\\fR): volumes, window, controls.\n"
      << ".TP\n"
      << ".I $XDG_DATA_HOME/gatecrash/records.db\n"
      << "The best run of each level and vehicle, with its ghost; the runs deleted on the "
         "records screen stay in it, set aside.\n"
      << ".TP\n"
      << ".I $XDG_DATA_HOME/gatecrash/replays/\n"
      << "The replay of each best run, named by its level, vehicle and hash: the files to share. "
         "Those of deleted runs are kept in \\fIreplays/set-aside/\\fR.\n"
      << ".TP\n"
      << ".I $XDG_DATA_HOME/gatecrash/ghosts/\n"
      << "Replay files from others, listed by the records screen's Import to race their "
         "ghosts.\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n"
      << ".B GATECRASH_CONTENT_DIR\n"
      << "Read the levels and vehicles from this folder instead of the installed ones.\n"
      << ".TP\n"
      << ".B SDL_VIDEODRIVER\n"
      << "\\fBoffscreen\\fR draws without a display (for screenshots).\n"
      << ".SH EXIT STATUS\n"
      << "0 when the game or the command ended normally, 1 when it could not do its work (a "
         "save in use or unreadable, a bad data file), 2 for a bad command line or script.\n"
      << ".SH SEE ALSO\n"
      << "The README.md installed with the game's documentation, for the script commands "
         "--script plays and the rules of each mode.\n";
  return out.str();
}

}  // namespace app
