// Every word of a 5 MB page checked through the spell checker (its parser with
// the markup and address rules, then the word test, starting from a fresh
// checker that loads its dictionaries), against the hunspell command-line
// tool listing the misspelt ones among the same words, fed one a line. Both
// sides load the same en_US dictionary in the measured time. The same again
// with each word once, where remembered answers cannot help. The ratios are
// printed at the end; without the tool the comparison is skipped.

#include "BenchFigures.h"
#include "gui/SpellChecker.h"
#include "gui/SpellWordParser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr size_t kPageBytes = 5'000'000;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Words of the dictionary itself, in the order of its file, without their affix flags.
std::vector<QString> DictionaryWords()
{
    QFile file(QStringLiteral("/usr/share/hunspell/en_US.dic"));
    std::vector<QString> words;
    if (!file.open(QIODevice::ReadOnly))
        return words;
    file.readLine();   // the count
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        line = line.left(line.indexOf(u'/'));
        if (!line.isEmpty() && line.front().isLower())
            words.push_back(line);
    }
    return words;
}

// A page of paragraphs whose words follow a skewed frequency as text does,
// with a misspelling in about one word of fifty, markup, entities and addresses.
const std::u16string& Page()
{
    static const std::u16string page = [] {
        const std::vector<QString> vocabulary = DictionaryWords();
        std::mt19937 random(20261213);
        std::geometric_distribution<size_t> rank(0.0015);
        QString text = QStringLiteral("<!DOCTYPE html><html><head><title>Spelling</title></head><body>\n");
        size_t word = 0;
        while (size_t(text.size()) < kPageBytes) {
            text += QStringLiteral("<p class=\"para\">");
            for (int i = 0; i < 40; ++i) {
                QString next = vocabulary[rank(random) % vocabulary.size()];
                if (++word % 50 == 0)
                    next.insert(next.size() / 2, QStringLiteral("qz"));
                text += next + (i % 9 == 8 ? QStringLiteral(", ") : QStringLiteral(" "));
            }
            if (word % 400 == 0)
                text += QStringLiteral("see <a href=\"http://example.com/page\">www.example.com</a> &amp; "
                                       "mail me@example.com ");
            text += QStringLiteral("end.</p>\n");
        }
        text += QStringLiteral("</body></html>\n");
        return text.toStdU16String();
    }();
    return page;
}

// Checks every word of the page; the number of misspelt ones.
size_t CheckPage(const SpellChecker& checker, std::vector<std::u16string>* words)
{
    SpellWordParser parser;
    checker.PrepareParser(parser);
    parser.Initialize(Page());
    size_t misspelt = 0;
    for (SpellWordParser::Word word = parser.NextWord(); !word.text.empty(); word = parser.NextWord()) {
        if (words)
            words->emplace_back(word.text);
        if (!checker.WordAcceptable(word.text))
            ++misspelt;
    }
    return misspelt;
}

// The page's words as the checker cuts them, in their order.
const std::vector<std::u16string>& PageWords()
{
    static const std::vector<std::u16string> words = [] {
        SpellChecker checker({}, Folder().filePath(QStringLiteral("words")));
        std::vector<std::u16string> cut;
        CheckPage(checker, &cut);
        return cut;
    }();
    return words;
}

// Each word of the page once, in the order first met: no answer can be remembered.
const std::vector<std::u16string>& DistinctWords()
{
    static const std::vector<std::u16string> words = [] {
        std::vector<std::u16string> distinct;
        std::unordered_set<std::u16string> seen;
        for (const std::u16string& word : PageWords())
            if (seen.insert(word).second)
                distinct.push_back(word);
        return distinct;
    }();
    return words;
}

// The words one a line, for the tool.
QString WordsFile(const char* name, const std::vector<std::u16string>& words)
{
    QByteArray lines;
    for (const std::u16string& word : words)
        lines += QString::fromStdU16String(word).toUtf8() + '\n';
    const QString file = Folder().filePath(QString::fromLatin1(name));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(lines);
    return file;
}

const QString& AllWordsFile()
{
    static const QString path = WordsFile("words.txt", PageWords());
    return path;
}

const QString& DistinctWordsFile()
{
    static const QString path = WordsFile("distinct.txt", DistinctWords());
    return path;
}

void BM_SpellCheckerEveryWord(benchmark::State& state)
{
    std::printf("page: %.1f million characters, %zu words, %zu distinct\n", double(Page().size()) / 1e6,
                PageWords().size(), DistinctWords().size());
    const QString userFolder = Folder().filePath(QStringLiteral("words"));
    QElapsedTimer timer;
    timer.start();
    size_t misspelt = 0;
    for (auto _ : state) {
        // The editor's own lists stay out, so that both sides know the same words.
        SpellChecker checker({}, userFolder);
        misspelt = CheckPage(checker, nullptr);
    }
    Record(state, "every word: spell checker", double(timer.nsecsElapsed()) / 1e6);
    state.counters["misspelt"] = double(misspelt);
}
BENCHMARK(BM_SpellCheckerEveryWord)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Word tests only, each word once, from a fresh checker: the dictionary's own speed through ours.
void BM_SpellCheckerDistinctWords(benchmark::State& state)
{
    const QString userFolder = Folder().filePath(QStringLiteral("words"));
    QElapsedTimer timer;
    timer.start();
    size_t misspelt = 0;
    for (auto _ : state) {
        SpellChecker checker({}, userFolder);
        misspelt = 0;
        for (const std::u16string& word : DistinctWords())
            misspelt += checker.WordAcceptable(word) ? 0 : 1;
    }
    Record(state, "distinct words: spell checker", double(timer.nsecsElapsed()) / 1e6);
    state.counters["misspelt"] = double(misspelt);
}
BENCHMARK(BM_SpellCheckerDistinctWords)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void RunTool(benchmark::State& state, const char* name, const QString& words)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
    if (tool.isEmpty()) {
        state.SkipWithError("the hunspell command-line tool is not installed: no comparison");
        return;
    }
    QElapsedTimer timer;
    timer.start();
    qsizetype listed = 0;
    for (auto _ : state) {
        QProcess process;
        process.setStandardInputFile(words);
        process.start(tool, {QStringLiteral("-l"), QStringLiteral("-d"), QStringLiteral("en_US")});
        process.waitForFinished(-1);
        listed = process.readAllStandardOutput().count('\n');
    }
    Record(state, name, double(timer.nsecsElapsed()) / 1e6);
    state.counters["misspelt"] = double(listed);
}

void BM_HunspellToolEveryWord(benchmark::State& state)
{
    RunTool(state, "every word: hunspell -l", AllWordsFile());
}
BENCHMARK(BM_HunspellToolEveryWord)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_HunspellToolDistinctWords(benchmark::State& state)
{
    RunTool(state, "distinct words: hunspell -l", DistinctWordsFile());
}
BENCHMARK(BM_HunspellToolDistinctWords)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void PrintRatios()
{
    const auto& figures = Figures();
    std::printf("\nAgainst hunspell -l on the same words, both loading en_US (target <= 1.5x):\n");
    for (const char* kind : {"every word", "distinct words"}) {
        const auto ours = figures.find(std::string(kind) + ": spell checker");
        const auto tool = figures.find(std::string(kind) + ": hunspell -l");
        if (ours == figures.end())
            continue;
        if (tool == figures.end() || tool->second <= 0)
            std::printf("  %-15s spell checker %8.1f ms; the hunspell tool is missing, no ratio\n", kind,
                        ours->second);
        else
            std::printf("  %-15s spell checker %8.1f ms, hunspell -l %8.1f ms: %5.2fx\n", kind, ours->second,
                        tool->second, ours->second / tool->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Private settings, so that no configuration of the user's changes the options measured.
    setenv("ZOV_REGISTRY_USER_DIR", Folder().filePath(QStringLiteral("user")).toLocal8Bit().constData(), 1);
    setenv("ZOV_REGISTRY_SYSTEM_DIR", Folder().filePath(QStringLiteral("system")).toLocal8Bit().constData(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
