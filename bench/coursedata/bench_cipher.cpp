/*
 * Times FieldCodec decoding 1000 stored word fields and encoding one sentence. thousandFields
 * encodes the input once, outside the timed loop, keeping each field's kind beside its stored text
 * so that decode receives the kind it was encoded with.
 */
#include "coursedata/fieldcodec.h"

#include <QStringList>

#include <benchmark/benchmark.h>

// A lesson load deciphers two fields per word: how long 1000 fields keep the UI thread.

namespace {

struct StoredFields
{
    QList<Field> fields;
    QStringList stored;
};

StoredFields thousandFields(const FieldCodec &codec)
{
    const QString words[] = {QStringLiteral("così"), QStringLiteral("lunedì"), QStringLiteral("la finestra"),
                             QStringLiteral("però")};
    const QString meanings[] = {QStringLiteral("这样，如此"), QStringLiteral("星期一"),
                                QStringLiteral("n. 窗户"), QStringLiteral("但是，可是")};
    StoredFields result;
    for (int i = 0; i < 500; ++i) {
        result.fields << Field::DanCi << Field::CiYi;
        // Appends in the same order as fields, so fields[i] is always the kind of stored[i].
        result.stored << codec.encode(Field::DanCi, words[i % 4])
                      << codec.encode(Field::CiYi, meanings[i % 4]);
    }
    return result;
}

} // namespace

static void BM_DecodeThousandWordFields(benchmark::State &state)
{
    const FieldCodec codec;
    const StoredFields input = thousandFields(codec);
    for (auto _ : state) {
        // Each iteration decodes all 1000 fields.
        for (qsizetype i = 0; i < input.stored.size(); ++i)
            benchmark::DoNotOptimize(codec.decode(input.fields[i], input.stored[i]));
    }
    // Items are fields, so the reported rate is fields decoded per second.
    state.SetItemsProcessed(state.iterations() * input.stored.size());
}
BENCHMARK(BM_DecodeThousandWordFields)->Unit(benchmark::kMillisecond);

static void BM_EncodeSentence(benchmark::State &state)
{
    const FieldCodec codec;
    const QString sentence = QStringLiteral("L’ho visto ieri sera, però non mi ha salutato: così è la vita.");
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.encode(Field::JuZi, sentence));
}
BENCHMARK(BM_EncodeSentence);
