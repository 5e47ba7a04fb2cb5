/*
 * Turns compile commands and Ninja build text into plain structs and judges them against a layer
 * table, giving violations as text and counts of what was judged. The compile side follows each
 * source into the headers it reaches, with one checker object holding the record of finished work
 * for a whole run. The link side first indexes which command or step makes each object and
 * library, so it needs the full lists before it judges a word. Paths are compared as text, so they
 * are joined to their folder and normalised or resolved beforehand.
 */
#include "architecture/BuildCommands.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_map>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace volda::architecture {

namespace fs = std::filesystem;

// Walks the text once and gathers characters into one word. A quote does not end a word, so -I'/a
// b'c becomes the single word -I/a bc. inWord records that a word has begun even while it is
// empty, which is how '' yields an empty argument.
std::vector<std::string> splitCommand(const std::string& command)
{
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                out.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            inWord = true;
            // Single quotes know no escapes. Without a closing quote the rest of the text is taken
            // and i becomes command.size(), which ends the loop; otherwise i stops on the quote
            // and the loop's ++i steps past it.
            const auto end = command.find('\'', i + 1);
            word += command.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? command.size() : end;
        } else if (c == '"') {
            inWord = true;
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                // Inside double quotes a backslash is dropped only before a character of this set:
                // "-DX=\"y\"" gives -DX="y", while "a\b" keeps its backslash.
                if (command[i] == '\\' && i + 1 < command.size() &&
                    std::string("\"\\$`\n").find(command[i + 1]) != std::string::npos)
                    ++i;
                word += command[i];
            }
        } else if (c == '\\' && i + 1 < command.size()) {
            inWord = true;
            word += command[++i];
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord)
        out.push_back(word);
    return out;
}

// The error text is written only on failure, so a caller that tests it must pass in an empty
// string; a null pointer is accepted. An entry that is not an object comes out with empty fields
// and no arguments.
std::vector<CompileCommand> parseCompileCommands(const std::string& json, std::string* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // A failed parse leaves a null document, so this one test covers broken JSON as well as a top
    // level that is not a list.
    if (!doc.isArray()) {
        if (error)
            *error = "not a list of compile commands: " + parseError.errorString().toStdString();
        return {};
    }
    std::vector<CompileCommand> out;
    for (const auto& v : doc.array()) {
        const QJsonObject o = v.toObject();
        CompileCommand c;
        c.directory = o.value(QLatin1String("directory")).toString().toStdString();
        c.file = o.value(QLatin1String("file")).toString().toStdString();
        // The list form is already split; sending it through splitCommand would break an argument
        // that holds a blank or a quote.
        if (o.contains(QLatin1String("arguments"))) {
            for (const auto& a : o.value(QLatin1String("arguments")).toArray())
                c.arguments.push_back(a.toString().toStdString());
        } else {
            c.arguments = splitCommand(o.value(QLatin1String("command")).toString().toStdString());
        }
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// The real path (links followed) of an existing file or folder, otherwise
// its lexical form.
fs::path realPath(const fs::path& p)
{
    // The error_code overloads report a missing path through ec instead of throwing.
    std::error_code ec;
    fs::path r = fs::canonical(p, ec);
    if (!ec)
        return r;
    // Resolves links in the part of the path that exists and appends the rest, so a file not there
    // yet still gets its real folder.
    r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

fs::path against(const std::string& directory, const std::string& path)
{
    const fs::path p(path);
    return p.is_absolute() ? p : fs::path(directory) / p;
}

// Repository-relative form of a real path, or nullopt outside it; `folder`
// adds the trailing '/' the layer table's folders have.
std::optional<std::string> inside(const fs::path& root, const fs::path& real, bool folder)
{
    // The '/' ends the prefix at a whole folder name: with root /src, /src/base/b.h gives base/b.h
    // and /src2/b.h gives nullopt.
    const std::string r = root.generic_string() + '/';
    std::string p = real.generic_string();
    if (folder || fs::is_directory(real))
        p += '/';
    // The root folder itself passes and yields an empty string, so callers must test the optional,
    // not the text.
    if (p.compare(0, r.size(), r) != 0)
        return std::nullopt;
    return p.substr(r.size());
}

bool isFormsPath(const std::string& rel)
{
    // The added '/' lets a path that starts with forms/ match too, while myforms/ does not.
    return ("/" + rel).find("/forms/") != std::string::npos;
}

std::string kindOf(const LayerTable& table, const std::string& rel)
{
    // rel must lie in a layer, since the result is dereferenced directly. Callers ask layerOf
    // first or pass a path built from a layer's own folder.
    const Layer* l = table.layerOf(rel);
    return l->name + (isFormsPath(rel) ? " forms" : " core");
}

bool isFormsTarget(const std::string& target)
{
    const std::string suffix = "_forms";
    // The strict size test rejects the bare suffix and keeps the subtraction from wrapping below
    // zero.
    return target.size() > suffix.size() && target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A path standing for the files of a target of the table (its layer's
// folder, forms/ for a _forms target), to ask the table's rules with.
std::string fileOfTarget(const Layer& layer, const std::string& target)
{
    // With the folder high/, volda_high_forms gives high/forms/?, which isFormsPath recognises,
    // and volda_high gives high/?. The layer must have at least one folder.
    return layer.folders.front() + (isFormsTarget(target) ? "forms/" : "") + "?";
}

// A file judged as `as` (its own repository path when it lies in a layer,
// otherwise that of the target or file it is compiled for) reaching `to` (a
// file or folder of a layer), with the table's rule for includes; the
// reason names the file as `who`.
std::optional<std::string> reach(const LayerTable& table, const std::string& as, const std::string& who,
                                 const std::string& to, const std::string& verb)
{
    if (!includeViolation(table, as, to))
        return std::nullopt;
    return who + " " + verb + " " + to + " (" + kindOf(table, to) + ")";
}

// The include folders of one compile in lookup order. key spells out both lists for the record of
// scans, because the same #include can find different files under different folders.
struct Search {
    std::vector<fs::path> quote; // -iquote
    std::vector<fs::path> angle; // -I, then -isystem, then -idirafter
    std::string key;
};

// The file being compiled: the path its rules are asked with and its name
// in a reason.
struct Judged {
    // The two part ways for a file of no layer: this stays the path of whatever includes it, while
    // who shows the file's own name.
    std::string as;
    std::string who;
    bool source = false; // the compiled file itself
};

// check() turns a command's options into a Search, scan() reads a file, and judgeInclude()
// resolves each include in it and calls scan() again for headers worth reading. The table is held
// by reference and must outlive the checker.
class CompileChecker {
public:
    // Both folders are resolved because files are compared with them by real path; a link left in
    // either would make inside() miss.
    CompileChecker(const LayerTable& table, const std::string& root, const std::string& buildDir)
        : table_(table), root_(realPath(root)), build_(realPath(buildDir))
    {
    }

    // Works in a fixed order: include folders as the options come, then forced includes, then the
    // source text. A source with neither a layer nor a target of the table is left before it is
    // counted.
    void check(const CompileCommand& c)
    {
        const fs::path source = realPath(against(c.directory, c.file));
        Judged judged;
        std::string name; // the compile, in a reason about a file it reaches
        if (const auto rel = inside(root_, source, false); rel && table_.layerOf(*rel)) {
            judged = {*rel, *rel + " (" + kindOf(table_, *rel) + ")", true};
            name = *rel;
        } else {
            // A source of no layer (generated, outside the repository) is
            // judged as a file of the target it is compiled into.
            static const std::regex objectDir(R"((^|/)CMakeFiles/([^/]+)\.dir/)");
            std::smatch m;
            std::string target;
            // The object's folder tells the target: -o CMakeFiles/volda_high.dir/made/x.o gives
            // volda_high.
            for (std::size_t i = 1; i + 1 < c.arguments.size(); ++i)
                if (c.arguments[i] == "-o" && std::regex_search(c.arguments[i + 1], m, objectDir))
                    target = m[2];
            const Layer* layer = table_.layerOfTarget(target);
            if (!layer)
                return;
            const std::string as = fileOfTarget(*layer, target);
            judged = {as, display(source) + " (" + kindOf(table_, as) + ", compiled into " + target + ")", true};
            name = display(source) + " into " + target;
        }
        ++result.sources;

        Search search;
        // Kept apart and joined later, because the search order does not follow the order of the
        // options: -isystem /b -I /a is searched as /a, then /b.
        std::vector<fs::path> plain, system, after;
        std::vector<std::string> forced;
        const std::vector<std::string> a = expanded(c);
        for (std::size_t i = 1; i < a.size(); ++i) {
            // Alternatives are tried in order, so the longer spellings must come first: with
            // --include in front, --include-directory=/a would be read as --include with the value
            // -directory=/a.
            static const std::regex option(
                R"(^(-I|-iquote|-isystem|-idirafter|-include|-imacros|--include-directory-after|--include-directory|--include|--imacros)=?(.*)$)");
            std::smatch m;
            if (!std::regex_match(a[i], m, option))
                continue;
            // -I/a carries its value in the same word. A bare -I takes the next word, and ++i
            // keeps that word from being read as an option itself.
            std::string value = m[2];
            if (value.empty() && i + 1 < a.size())
                value = a[++i];
            static const std::map<std::string, std::string> shortName{{"--include-directory-after", "-idirafter"},
                {"--include-directory", "-I"}, {"--include", "-include"}, {"--imacros", "-imacros"}};
            const std::string kind = shortName.count(m[1]) ? shortName.at(m[1]) : m[1].str();
            if (kind == "-include" || kind == "-imacros") {
                // Held back until the folders are complete, since a later -I also applies to an
                // earlier -include.
                forced.push_back(value);
                continue;
            }
            // The folder is judged by its real path, whether or not a header is found through it.
            // One that lies in no layer is only searched.
            const fs::path folder = realPath(against(c.directory, value));
            if (const auto f = inside(root_, folder, true); f && table_.layerOf(*f))
                add(reach(table_, judged.as, judged.who, *f, "is compiled with the include folder"));
            // The last branch is -idirafter, the one kind left over.
            auto& list = kind == "-iquote" ? search.quote : kind == "-I" ? plain : kind == "-isystem" ? system : after;
            list.push_back(folder);
        }
        for (auto* list : {&plain, &system, &after})
            search.angle.insert(search.angle.end(), list->begin(), list->end());
        // A newline ends each folder and '|' each list. Without the '|', quote {/a} with angle
        // {/b} would give the same key as an empty quote list with angle {/a, /b}.
        for (const auto* list : {&search.quote, &search.angle}) {
            for (const auto& f : *list)
                search.key += f.string() + '\n';
            search.key += '|';
        }

        // -include files are looked up as a "" include from the folder the
        // compiler runs in.
        for (const auto& f : forced)
            judgeInclude(judged, fs::path(c.directory), f, true, search, name);
        scan(source, judged, search, name);
    }

    BuildCheck result;

private:
    // The arguments, with each @file the compiler would read spliced in.
    static std::vector<std::string> expanded(const CompileCommand& c)
    {
        std::vector<std::string> out;
        for (const auto& a : c.arguments) {
            std::ifstream in;
            // The address test leaves the compiler word alone. When the file cannot be opened the
            // word is passed on unchanged.
            if (a.size() > 1 && a.front() == '@' && &a != &c.arguments.front())
                in.open(against(c.directory, a.substr(1)));
            if (!in.is_open()) {
                out.push_back(a);
                continue;
            }
            std::stringstream text;
            text << in.rdbuf();
            for (auto& w : splitCommand(text.str()))
                out.push_back(std::move(w));
        }
        return out;
    }

    void add(const std::optional<std::string>& v)
    {
        // An empty optional means the table allows it. The set keeps each text unique over all
        // commands, the vector keeps the order found.
        if (v && seen_.insert(*v).second)
            result.violations.push_back(*v);
    }

    std::string display(const fs::path& real) const
    {
        const auto rel = inside(root_, real, false);
        return rel ? *rel : real.generic_string();
    }

    bool isFile(const fs::path& p)
    {
        // Answers are kept for the checker's lifetime, so files must not appear or vanish during a
        // run. An error counts as no file.
        const auto it = isFile_.find(p.string());
        if (it != isFile_.end())
            return it->second;
        std::error_code ec;
        return isFile_[p.string()] = fs::is_regular_file(p, ec);
    }

    // Returns the first candidate that exists, with links not yet resolved. Only the quoted form
    // tries the including file's folder and the -iquote list; both forms end with the angle list.
    std::optional<fs::path> lookUp(const fs::path& beside, const std::string& name, bool quoted, const Search& s)
    {
        if (fs::path(name).is_absolute())
            return isFile(name) ? std::optional<fs::path>(name) : std::nullopt;
        if (quoted) {
            if (isFile(beside / name))
                return beside / name;
            for (const auto& f : s.quote)
                if (isFile(f / name))
                    return f / name;
        }
        for (const auto& f : s.angle)
            if (isFile(f / name))
                return f / name;
        return std::nullopt;
    }

    // Has four outcomes: an include not found is ignored; a layer's file is counted, judged and,
    // if allowed, read; a file of no layer in the repository or build folder is read on behalf of
    // its includer; a file elsewhere is left unread.
    void judgeInclude(const Judged& from, const fs::path& beside, const std::string& name, bool quoted,
                      const Search& s, const std::string& source)
    {
        const auto found = lookUp(beside, name, quoted, s);
        if (!found)
            return;
        const fs::path real = realPath(*found);
        const auto rel = inside(root_, real, false);
        if (rel && table_.layerOf(*rel)) {
            ++result.includes;
            if (auto v = reach(table_, from.as, from.who, *rel, "includes")) {
                // A header's reason also names the compile, since the header alone does not show
                // whose include folders led to the file.
                if (!from.source)
                    *v += " (compiling " + source + ")";
                add(v);
                // A forbidden header is not read further, so what it includes in turn adds no
                // reasons here.
                return;
            }
            // From here on the header is judged as itself, not as the source that reached it.
            scan(real, {*rel, *rel + " (" + kindOf(table_, *rel) + ")"}, s, source);
        } else if (rel || inside(build_, real, false)) {
            // A file of no layer (generated, a test's) is part of what
            // includes it.
            scan(real, {from.as, display(real) + " (" + kindOf(table_, from.as) + ")"}, s, source);
        }
    }

    void scan(const fs::path& file, const Judged& judged, const Search& s, const std::string& source)
    {
        // Recorded before the file is read, which ends the recursion when headers include each
        // other. The judged path is part of the key because a file of no layer can stand in for
        // several layers. The compile's name is not, so a reason names the first compile that got
        // here.
        if (!scanned_.insert(s.key + judged.as + '\n' + file.string()).second)
            return;
        // #include_next and #import are looked up as #include (from the
        // first folder on).
        static const std::regex include(R"(^\s*#\s*(?:include|include_next|import)\s*([<"])([^>"]+)[>"])");
        // Lines are matched without preprocessing, so an include in an #if branch the compiler
        // would skip is looked up as well.
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include))
                judgeInclude(judged, file.parent_path(), m[2], m[1] == "\"", s, source);
        }
    }

    const LayerTable& table_;
    const fs::path root_;
    const fs::path build_;
    // This and the next two members are shared by all commands given to the checker, which is what
    // saves repeated reasons, scans and file tests.
    std::set<std::string> seen_;
    std::set<std::string> scanned_;
    std::unordered_map<std::string, bool> isFile_;
};

} // namespace

BuildCheck checkCompileCommands(const LayerTable& table, const std::string& root, const std::string& buildDir,
                                const std::vector<CompileCommand>& commands)
{
    // One checker serves the whole list, so a reason met in several compiles is reported once.
    CompileChecker checker(table, root, buildDir);
    for (const auto& c : commands)
        checker.check(c);
    return checker.result;
}

namespace {

// Ninja's escapes: "$ ", "$:", "$$" and a "$" before the line's end.
std::string unescapeNinja(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The character after '$' is consumed with it, so $$ORIGIN becomes $ORIGIN and the second
        // '$' starts no new escape. A '$' that ends the text is kept.
        if (s[i] == '$' && i + 1 < s.size())
            out += s[++i];
        else
            out += s[i];
    }
    return out;
}

// The words of a build line up to ':' (outputs) and after it, split at the
// blanks and '|' separators ninja does not see escaped.
struct BuildLine {
    // Can also hold a '|' word and the implicit outputs after it; the callers take only the first
    // entry.
    std::vector<std::string> outputs;
    std::string rule;
    std::vector<std::string> explicitInputs;
};

// The line must start with "build ", since its first six characters are skipped; both callers test
// for that. Escapes are undone while splitting, so b$ c.o stays one word.
BuildLine parseBuildLine(const std::string& line)
{
    BuildLine b;
    std::vector<std::string> words;
    std::string word;
    bool afterColon = false;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 6; i < line.size(); ++i) { // after "build "
        const char c = line[i];
        if (c == '$' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == ' ') {
            flush();
        } else if (c == ':' && !afterColon) {
            // Only the first unescaped ':' divides the line; a later one is part of a word.
            flush();
            b.outputs = words;
            words.clear();
            afterColon = true;
        } else {
            word += c;
        }
    }
    flush();
    if (!words.empty()) {
        b.rule = words.front();
        // Inputs end at the first separator word, because what follows is a dependency and not an
        // explicit input.
        for (std::size_t i = 1; i < words.size() && words[i] != "|" && words[i] != "||" && words[i] != "|@"; ++i)
            b.explicitInputs.push_back(words[i]);
    }
    return b;
}

} // namespace

namespace {

// The lines of build.ninja, each continued line joined: a '$' at the end of
// a line (not "$$") goes on on the next.
std::vector<std::string> ninjaLines(const std::string& ninja)
{
    std::stringstream in(ninja);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '$') {
            // An odd run of '$' ends in a continuation mark, an even run is only escaped dollars:
            // a$ goes on, a$$ does not. The loop repeats because the joined text can end in '$'
            // again.
            std::size_t dollars = 0;
            while (dollars < line.size() && line[line.size() - 1 - dollars] == '$')
                ++dollars;
            std::string next;
            if (dollars % 2 == 0 || !std::getline(in, next))
                break;
            line.pop_back();
            // The next line's indentation is dropped. For an all-blank line std::min turns npos
            // into the line's size, and nothing is appended.
            line += next.substr(std::min(next.find_first_not_of(' '), next.size()));
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::vector<CompileStep> parseNinjaCompiles(const std::string& ninja)
{
    std::vector<CompileStep> out;
    for (const auto& line : ninjaLines(ninja)) {
        if (line.rfind("build ", 0) != 0)
            continue;
        const BuildLine b = parseBuildLine(line);
        // CMake's compile rules carry this mark, as in CXX_COMPILER__x_Debug. The first output is
        // taken as the object and the first explicit input as the source.
        if (b.rule.find("_COMPILER__") != std::string::npos && !b.outputs.empty() && !b.explicitInputs.empty())
            out.push_back({b.outputs.front(), b.explicitInputs.front()});
    }
    return out;
}

// Looks up each step's object among the -o values of the commands. Both sides are normalised as
// text without following links, so buildDir must be spelled like the commands' directory: with /b
// for both, CMakeFiles/q.dir/a.o is /b/CMakeFiles/q.dir/a.o on either side.
std::vector<std::string> compilesNotExported(const std::string& buildDir, const std::vector<CompileStep>& steps,
                                             const std::vector<CompileCommand>& commands)
{
    std::set<std::string> exported;
    for (const auto& c : commands)
        for (std::size_t i = 1; i + 1 < c.arguments.size(); ++i)
            if (c.arguments[i] == "-o")
                exported.insert(against(c.directory, c.arguments[i + 1]).lexically_normal().string());
    std::vector<std::string> out;
    for (const auto& s : steps)
        if (!exported.count(against(buildDir, s.output).lexically_normal().string()))
            out.push_back(s.source + " is compiled into " + s.output +
                          " by a command compile_commands.json does not hold");
    return out;
}

std::vector<LinkStep> parseNinjaLinks(const std::string& ninja)
{
    std::vector<LinkStep> out;
    const std::vector<std::string> lines = ninjaLines(ninja);
    static const std::regex linkComment(R"(^# Link build statements for \w+ target (\S+)\s*$)");
    // The target named by the last link comment, until its link line is found. While it is empty,
    // build lines are passed over.
    std::string pending;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], m, linkComment)) {
            pending = m[1];
            continue;
        }
        if (pending.empty() || lines[i].rfind("build ", 0) != 0)
            continue;
        const BuildLine b = parseBuildLine(lines[i]);
        // pending is kept here, so a build line of another rule between the comment and the link
        // line does not lose the target.
        if (b.rule.find("_LINKER__") == std::string::npos || b.outputs.empty())
            continue;
        LinkStep step{pending, b.outputs.front(), b.explicitInputs};
        pending.clear();
        static const std::regex variable(R"(^\s+(\w+) = (.*)$)");
        // Consumes the indented variable lines of this step. i ends on the last of them, so the
        // outer loop goes on with the line after.
        for (; i + 1 < lines.size() && std::regex_match(lines[i + 1], m, variable); ++i) {
            static const std::set<std::string> words{"LINK_LIBRARIES", "LINK_FLAGS", "LINK_PATH", "PRE_LINK",
                                                     "POST_BUILD"};
            if (!words.count(m[1]))
                continue;
            // Ninja's escapes are undone before the shell's quoting, in the order the two tools
            // handle the text. The explicit inputs need neither, as parseBuildLine has already
            // unescaped and split them.
            for (auto& w : splitCommand(unescapeNinja(m[2])))
                step.inputs.push_back(w);
        }
        out.push_back(std::move(step));
    }
    return out;
}

namespace {

std::string fileName(const std::string& path)
{
    return fs::path(path).filename().string();
}

} // namespace

// Builds its indexes from all commands and steps first, so a library may be made by a step later
// in the list. Steps of targets outside the table, or of a layer that may use everything, are
// skipped.
BuildCheck checkLinkSteps(const LayerTable& table, const std::string& root, const std::string& buildDir,
                          const std::vector<LinkStep>& steps, const std::vector<CompileCommand>& commands)
{
    BuildCheck result;
    const fs::path top = realPath(root);
    // Links are left alone here because object and library paths are looked up as text and built
    // the same way on both sides.
    const fs::path build = fs::path(buildDir).lexically_normal();
    auto norm = [&](const std::string& p) { return against(build.string(), p).lexically_normal().string(); };

    // Object file -> the real path of the source compiled into it.
    std::map<std::string, fs::path> objects;
    for (const auto& c : commands)
        for (std::size_t i = 1; i + 1 < c.arguments.size(); ++i)
            if (c.arguments[i] == "-o")
                objects[against(c.directory, c.arguments[i + 1]).lexically_normal().string()] =
                    realPath(against(c.directory, c.file));
    // Library file (and its name) -> the target whose step makes it.
    std::map<std::string, std::string> madeBy, namedBy;
    // The full path serves files named on a link line, the bare name serves -l, which carries no
    // folder.
    for (const auto& s : steps) {
        madeBy[norm(s.output)] = s.target;
        namedBy[fileName(s.output)] = s.target;
    }

    std::set<std::string> seen;
    for (const auto& s : steps) {
        const Layer* layer = table.layerOfTarget(s.target);
        if (!layer || layer->usesEverything)
            continue;
        const bool forms = isFormsTarget(s.target);
        const std::string who = s.target + " (" + layer->name + (forms ? " forms" : " core") + ")";
        // A file of the target's own layer and kind, to ask the include rule.
        const std::string asFile = fileOfTarget(*layer, s.target);
        auto add = [&](const std::string& v) {
            if (seen.insert(v).second)
                result.violations.push_back(v);
        };
        // A std::function, so that it can call itself for the parts of a -Wl, word. A word that
        // names neither a library nor an object is ignored and not counted.
        std::function<void(const std::string&)> judge = [&](const std::string& word) {
            static const std::regex library(R"(^lib(.+)\.(a|so)(\.[0-9.]+)?$)");
            static const std::regex qt(R"(^(Qt[0-9]*)(\w+)$)");
            std::smatch m;
            if (word.rfind("-Wl,", 0) == 0) {
                // -Wl,-Bstatic,-lvolda_high is judged as -Bstatic and then -lvolda_high.
                std::stringstream parts(word.substr(4));
                std::string part;
                while (std::getline(parts, part, ','))
                    judge(part);
                return;
            }
            std::string name; // the library's name, from -l or its file
            std::string target;
            if (word.rfind("-l", 0) == 0 && word.size() > 2) {
                name = word.substr(2);
                // -l:libx.a names an exact file, while -lx stands for libx.a or libx.so.
                if (name.front() == ':') {
                    name = name.substr(1);
                    if (namedBy.count(name))
                        target = namedBy[name];
                    // m holds iterators into the text it matched, so the match runs on a copy and
                    // not on the string being assigned.
                    const std::string file = name;
                    if (std::regex_match(file, m, library))
                        name = m[1];
                } else {
                    // .so is tried last and wins when steps make both.
                    for (const char* ext : {".a", ".so"})
                        if (namedBy.count("lib" + name + ext))
                            target = namedBy["lib" + name + ext];
                }
            } else if (std::regex_search(word, std::regex(R"(\.(o|obj)$)"))) {
                ++result.links;
                const std::string obj = norm(word);
                const auto it = objects.find(obj);
                if (it == objects.end()) {
                    // An unknown object counts against the target only inside the repository or
                    // build folder; one from elsewhere, such as a toolchain's start-up file, is
                    // passed over.
                    if (inside(top, fs::path(obj), false) || inside(build, fs::path(obj), false))
                        add(who + " links " + word + ", an object file no compile of the build makes");
                    return;
                }
                const auto rel = inside(top, it->second, false);
                if (rel && table.layerOf(*rel) && includeViolation(table, asFile, *rel))
                    add(who + " links " + word + ", compiled from " + *rel + " (" + kindOf(table, *rel) + ")");
                return;
            } else if (const std::string f = fileName(word); std::regex_match(f, m, library)) {
                name = m[1];
                // The whole path must match, so a file of the same name in another folder is not
                // taken for the target's library and is judged by name below.
                if (const auto it = madeBy.find(norm(word)); it != madeBy.end())
                    target = it->second;
            } else {
                return;
            }
            ++result.links;
            if (!target.empty()) {
                // A target's own output can be among its words, for instance in a post-build
                // command.
                if (target == s.target)
                    return;
                if (const auto v = linkViolation(table, s.target, target))
                    add(*v + " (" + word + " on its link line)");
                return;
            }
            // Only libraries no step makes get this far. Qt6Widgets splits into Qt6 and Widgets
            // and is asked about as Qt6::Widgets; a forms target may link it.
            if (std::regex_match(name, m, qt) && !forms && isWidgetLibrary(m[1].str() + "::" + m[2].str()))
                add(who + " links " + word + ", a widget library");
            else if (name.rfind("volda_", 0) == 0)
                add(who + " links " + word + ", a project library no target of the build makes");
        };
        for (const auto& w : s.inputs)
            judge(w);
    }
    return result;
}

} // namespace volda::architecture
