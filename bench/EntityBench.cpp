// Decoding the character references of a large HTML document in place. The
// text is markup and prose with named references (common ones and rarer
// symbols), decimal and hexadecimal references (some above the BMP), and
// bare "&" that are not references. Throughput counts the UTF-16 bytes of the
// source; the copy that each run decodes is made outside the timing.

#include "foundation/StrStoreW.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kTargetUnits = 10u * 1024 * 1024;

std::u16string SampleHtml()
{
    const std::vector<std::u16string> words = {
        u"the",  u"editor", u"opens", u"documents", u"quickly", u"and",   u"with",   u"care",
        u"page", u"table",  u"line",  u"markup",    u"style",   u"script", u"version", u"of",
    };
    const std::vector<std::u16string> references = {
        u"&amp;",    u"&lt;",     u"&gt;",     u"&quot;",  u"&nbsp;",    u"&copy;",   u"&eacute;",
        u"&uuml;",   u"&mdash;",  u"&hellip;", u"&euro;",  u"&thetasym;", u"&rArr;",  u"&apos;",
        u"&#169;",   u"&#8212;",  u"&#x2019;", u"&#X41;",  u"&#128512;", u"&#x1F4A9;",
        u"AT&T",     u"a && b",   u"&bogus;",  u"&#xZZ;",
    };
    const std::vector<std::u16string> tags = {
        u"<p>", u"</p>\n", u"<a href=\"page.html?a=1&amp;b=2\">", u"</a>", u"<td class=\"x\">", u"</td>",
    };
    std::mt19937 random(11);
    std::u16string text;
    text.reserve(kTargetUnits + 64);
    while (text.size() < kTargetUnits) {
        const unsigned pick = random() % 20;
        if (pick < 2)
            text += references[random() % references.size()];
        else if (pick < 4)
            text += tags[random() % tags.size()];
        else
            text += words[random() % words.size()];
        text += u' ';
    }
    return text;
}

void BM_DecodeEntities(benchmark::State& state)
{
    const std::u16string html = SampleHtml();
    int decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StrStoreW text(html.c_str());
        state.ResumeTiming();
        decoded = text.decodeEntities(StrStoreW::kCountDecoded);
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size() * sizeof(char16_t)));
    state.counters["units"] = double(html.size());
    state.counters["decoded"] = double(decoded);
}
BENCHMARK(BM_DecodeEntities)->Unit(benchmark::kMillisecond);

} // namespace
