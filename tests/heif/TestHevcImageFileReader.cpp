// The reader's own answers: refusals before initialize and for unknown contexts and items, lists of
// master items and references, holding the file, several threads; the phone photo, the conformance
// files and the fixture writer's files, whose streams the reference decoder must decode.
#include "platform/heif/HevcImageFileReader.h"
#include "tests/fixtures/HeicFixture.h"
#include "tests/fixtures/ReferenceDecoder.h"
#include "tests/heif/ReaderTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace zkv::heif::test;
using zkv::fixtures::decodeReferencePictures;

// A reader on the sample file, with the queries all tests below make.
class SampleReader : public ::testing::Test {
protected:
    void SetUp() override { reader.initialize(writeFile(s.file, "sample")); }

    const Sample s = sample(Variant{});
    HevcImageFileReader reader;
};

using Call = std::function<void(const HevcImageFileReader&)>;

struct NamedCall {
    std::string name;
    Call call;
};

std::vector<NamedCall> everyQuery(std::uint32_t contextId, std::uint32_t itemId, std::uint32_t otherItemId) {
    return {
        {"itemsOfType",
         [=](const auto& r) {
             IdVector ids;
             r.itemsOfType(contextId, "grid", ids);
         }},
        {"referencesTo",
         [=](const auto& r) {
             IdVector ids;
             r.referencesTo(contextId, itemId, "thmb", ids);
         }},
        {"itemPayload",
         [=](const auto& r) {
             ImageFileReaderInterface::DataVector d;
             r.itemPayload(contextId, itemId, d);
         }},
        {"gridOf",
         [=](const auto& r) {
             r.gridOf(contextId, itemId);
         }},
        {"decodableItemData",
         [=](const auto& r) {
             ImageFileReaderInterface::DataVector d;
             r.decodableItemData(contextId, itemId, otherItemId, d);
         }},
        {"decodableItemData (configuration)",
         [=](const auto& r) {
             ImageFileReaderInterface::DataVector d;
             r.decodableItemData(contextId, otherItemId, itemId, d);
         }},
    };
}

void expectEveryCallFails(const HevcImageFileReader& reader, const std::vector<NamedCall>& calls,
                          Status status, bool skipItemsOfType = false) {
    for (const auto& named : calls) {
        if (skipItemsOfType && named.name == "itemsOfType") {
            continue;
        }
        const auto error = failureOf([&] { named.call(reader); });
        ASSERT_TRUE(error.has_value()) << named.name;
        EXPECT_EQ(error->status(), status) << named.name << ": " << error->what();
    }
}

TEST(HevcImageFileReader, RefusesEveryQueryBeforeInitialize) {
    HevcImageFileReader reader;
    expectEveryCallFails(reader, everyQuery(context, 1, 1), Status::Uninitialized);
    const auto error = failureOf([&] { reader.fileProperties(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), Status::Uninitialized);
}

TEST_F(SampleReader, RefusesUnknownContexts) {
    for (const std::uint32_t unknown : {0u, context + 1, 0xFFFFFFFFu}) {
        expectEveryCallFails(reader, everyQuery(unknown, s.tileA, s.tileA), Status::InvalidContextId);
    }
}

TEST_F(SampleReader, RefusesUnknownItemsIncludingZero) {
    for (const std::uint32_t unknown : {0u, 999u, 0xFFFFFFFFu}) {
        expectEveryCallFails(reader, everyQuery(context, unknown, s.tileA), Status::InvalidItemId, true);
    }
}

TEST_F(SampleReader, RefusesWrongKindsOfItems) {
    ImageFileReaderInterface::DataVector data;
    const struct {
        std::string name;
        Call call;
        Status status;
    } cases[] = {
        {"grid of a tile", [&](const auto& r) { r.gridOf(context, s.tileA); }, Status::NotGridItem},
        {"stream of the Exif item",
         [&](const auto& r) { r.decodableItemData(context, s.exif, s.tileA, data); },
         Status::UnsupportedCodeType},
        {"stream of the grid", [&](const auto& r) { r.decodableItemData(context, s.grid, s.grid, data); },
         Status::UnsupportedCodeType},
        {"HEVC tile with an AVC configuration",
         [&](const auto& r) { r.decodableItemData(context, s.tileA, s.avc, data); },
         Status::UnsupportedCodeType},
        {"configuration item that is not coded",
         [&](const auto& r) { r.decodableItemData(context, s.tileA, s.exif, data); },
         Status::UnsupportedCodeType},
    };
    for (const auto& c : cases) {
        const auto error = failureOf([&] { c.call(reader); });
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->status(), c.status) << c.name << ": " << error->what();
    }
}

TEST_F(SampleReader, ClearsOutListsBeforeFillingThem) {
    IdVector ids{42, 43};
    reader.itemsOfType(context, "none", ids);
    EXPECT_TRUE(ids.empty());
    ids = {42};
    reader.referencesTo(context, s.tileA, "thmb", ids);
    EXPECT_TRUE(ids.empty());
    ImageFileReaderInterface::DataVector data{1, 2, 3};
    reader.itemPayload(context, s.exif, data);
    EXPECT_EQ(data, exif);
}

TEST_F(SampleReader, FailedInitializeLeavesTheReaderUninitialised) {
    const auto error =
        failureOf([&] { reader.initialize(::testing::TempDir() + "heif-reader-missing-file"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), Status::FileOpenError);
    EXPECT_EQ(std::string(error->what()),
              "Unable to open input file '" + ::testing::TempDir() + "heif-reader-missing-file'");
    expectEveryCallFails(reader, everyQuery(context, s.tileA, s.tileA), Status::Uninitialized);
}

std::size_t openFileCount() {
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(descriptors), end(descriptors)));
}

// The reader holds its file from initialize until it ends or initializes again, whatever the path
// names meanwhile; a failed initialize holds nothing.
TEST(HevcImageFileReader, HoldsItsFileUntilItEnds) {
    const Sample s = sample(Variant{});
    const std::string path = writeFile(s.file, "held");
    const std::string damaged = writeFile(Bytes(s.file.begin(), s.file.end() - 10), "held-damaged");
    const std::size_t before = openFileCount();
    {
        HevcImageFileReader reader;
        reader.initialize(path);
        EXPECT_EQ(openFileCount(), before + 1);
        ASSERT_EQ(std::remove(path.c_str()), 0);
        ImageFileReaderInterface::DataVector data;
        reader.itemPayload(context, s.exif, data);
        EXPECT_EQ(data, exif);
        EXPECT_TRUE(failureOf([&] { reader.initialize(damaged); }).has_value());
        EXPECT_EQ(openFileCount(), before);
    }
    EXPECT_EQ(openFileCount(), before);
}

// Each reader owns its file and state; one reader's queries may also run on several threads.
TEST(HevcImageFileReader, ReadersOnSeveralThreadsGiveTheSameAnswers) {
    const Sample s = sample(Variant{});
    const std::string path = writeFile(s.file, "threads");
    HevcImageFileReader shared;
    shared.initialize(path);
    const auto answers = [&](const HevcImageFileReader& reader) {
        IdVector master;
        reader.itemsOfType(context, "master", master);
        ImageFileReaderInterface::DataVector stream, exifData;
        reader.decodableItemData(context, s.tileB, s.tileA, stream);
        reader.itemPayload(context, s.exif, exifData);
        return std::tuple(master, stream, exifData);
    };
    const auto expected = answers(shared);
    std::vector<std::future<bool>> results;
    for (int i = 0; i < 8; ++i) {
        results.push_back(std::async(std::launch::async, [&, i] {
            bool same = true;
            for (int round = 0; round < 50; ++round) {
                if (i % 2 == 0) {
                    HevcImageFileReader own;
                    own.initialize(path);
                    same = same && answers(own) == expected;
                } else {
                    same = same && answers(shared) == expected;
                }
            }
            return same;
        }));
    }
    for (auto& result : results) {
        EXPECT_TRUE(result.get());
    }
}

std::vector<DamagedItem> damagedItems() {
    const Bytes media(10, 0);
    return {
        {"protected item",
         heifFile(media, cat({iinf({infe(1, "hvc1", 2, 1)}), iloc(itemOneAt(0, 4)),
                              iprp({hvcC(hevcArrays())}, ipma({{1, {1}}}))})),
         Status::ProtectedItem, "item 1 is protected"},
        {"no decoder configuration", heifFile(media, cat({iinf({infe(1, "hvc1")}), iloc(itemOneAt(0, 4))})),
         Status::MalformedFile, "item 1 has no decoder configuration", false},
    };
}

TEST_P(DamagedItems, FailTheItemsQueriesOnly) {
    expectOnlyTheItemsQueriesFail(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, DamagedItems, ::testing::ValuesIn(damagedItems()), CaseName{});

TEST(HevcImageFileReader, ListsMasterItemsAscendingWithoutThumbnailsOrAuxiliaries) {
    // Listed out of order; 8 is a thumbnail of a tile, 6 an alpha plane of 3; 4 is a second picture.
    const std::vector<Bytes> entries{infe(9, "avc1"), infe(3, "hvc1"), infe(8, "hvc1"),
                                     infe(2, "grid"), infe(6, "hvc1"), infe(4, "lhv1"),
                                     infe(5, "Exif"), infe(7, "iden"), infe(1, "hvc1")};
    const std::vector<Reference> references{{"dimg", 2, {3, 1}}, {"thmb", 8, {3}}, {"auxl", 6, {3}},
                                            {"cdsc", 5, {2}},    {"dimg", 7, {4}}, {"base", 9, {4}}};
    HevcImageFileReader reader;
    reader.initialize(writeFile(heifFile({}, cat({iinf(entries), iref(references)})), "master"));
    IdVector ids;
    reader.itemsOfType(context, "master", ids);
    EXPECT_EQ(ids, (IdVector{1, 3, 4, 9}));
    reader.itemsOfType(context, "hvc1", ids);
    EXPECT_EQ(ids, (IdVector{1, 3, 6, 8}));
    reader.itemsOfType(context, "lhv1", ids);
    EXPECT_EQ(ids, IdVector{4});
}

TEST(HevcImageFileReader, ListsReferencesInTheOrderOfTheReferenceBox) {
    const std::vector<Reference> references{
        {"cdsc", 9, {2}}, {"thmb", 3, {2}}, {"cdsc", 4, {1, 2}}, {"cdsc", 6, {1}}, {"cdsc", 5, {2}}};
    const std::vector<Bytes> entries{infe(1, "hvc1"), infe(2, "grid"), infe(3, "hvc1"), infe(4, "mime"),
                                     infe(5, "Exif"), infe(6, "Exif"), infe(9, "Exif")};
    HevcImageFileReader reader;
    reader.initialize(writeFile(heifFile({}, cat({iinf(entries), iref(references)})), "references"));
    IdVector ids;
    reader.referencesTo(context, 2, "cdsc", ids);
    EXPECT_EQ(ids, (IdVector{9, 4, 5}));
    reader.referencesTo(context, 1, "cdsc", ids);
    EXPECT_EQ(ids, (IdVector{4, 6}));
    reader.referencesTo(context, 2, "thmb", ids);
    EXPECT_EQ(ids, IdVector{3});
    reader.referencesTo(context, 3, "thmb", ids);
    EXPECT_TRUE(ids.empty());
}

// Files made elsewhere: a phone's photo and a public conformance suite.
const std::string testData = ZKV_TESTDATA_DIR;

class PhonePhoto : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = testData + "/real/phone-landscape.HEIC";
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is absent";
        }
        reader.initialize(path);
        reader.itemsOfType(context, "grid", grids);
        ASSERT_FALSE(grids.empty());
    }

    std::uint32_t grid() const { return grids.front(); }

    HevcImageFileReader reader;
    IdVector grids;
};

TEST_F(PhonePhoto, HasOneGridOf48TilesIn8ColumnsAnd6Rows) {
    EXPECT_EQ(reader.fileProperties().primaryItemId, grid());
    const GridLayout layout = reader.gridOf(context, grid());
    EXPECT_EQ(layout.columns_minus_one + 1, 8);
    EXPECT_EQ(layout.rows_minus_one + 1, 6);
    EXPECT_EQ(layout.output_width, 4032u);
    EXPECT_EQ(layout.output_height, 3024u);
    EXPECT_EQ(layout.tileItemIds.size(), 48u);
    IdVector hvc1;
    reader.itemsOfType(context, "hvc1", hvc1);
    for (const auto tile : layout.tileItemIds) {
        EXPECT_NE(std::find(hvc1.begin(), hvc1.end(), tile), hvc1.end()) << tile;
    }
}

TEST_F(PhonePhoto, MasterItemsAreBothGridsTilesAscending) {
    IdVector master;
    reader.itemsOfType(context, "master", master);
    ASSERT_EQ(master.size(), 60u);
    EXPECT_TRUE(std::is_sorted(master.begin(), master.end()));
    EXPECT_EQ(std::adjacent_find(master.begin(), master.end()), master.end());

    IdVector auxiliary;
    reader.referencesTo(context, grid(), "auxl", auxiliary);
    ASSERT_EQ(auxiliary.size(), 1u);
    IdVector expected = reader.gridOf(context, grid()).tileItemIds;
    const IdVector auxiliaryTiles = reader.gridOf(context, auxiliary.front()).tileItemIds;
    EXPECT_EQ(auxiliaryTiles.size(), 12u);
    expected.insert(expected.end(), auxiliaryTiles.begin(), auxiliaryTiles.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(master, expected);
}

TEST_F(PhonePhoto, LinksThumbnailAndExifToTheGrid) {
    IdVector thumbnails;
    reader.referencesTo(context, grid(), "thmb", thumbnails);
    ASSERT_EQ(thumbnails.size(), 1u);
    IdVector master;
    reader.itemsOfType(context, "master", master);
    EXPECT_EQ(std::find(master.begin(), master.end(), thumbnails.front()), master.end());

    IdVector exifItems;
    reader.referencesTo(context, grid(), "cdsc", exifItems);
    ASSERT_EQ(exifItems.size(), 1u);
    IdVector typed;
    reader.itemsOfType(context, "Exif", typed);
    EXPECT_EQ(typed, exifItems);
    ImageFileReaderInterface::DataVector payload;
    reader.itemPayload(context, exifItems.front(), payload);
    const std::string bytes(payload.begin(), payload.end());
    EXPECT_NE(bytes.find("Exif"), std::string::npos);
}

TEST_F(PhonePhoto, FirstTileDecodesToOne512By512Picture) {
    const IdVector tiles = reader.gridOf(context, grid()).tileItemIds;
    ImageFileReaderInterface::DataVector stream;
    reader.decodableItemData(context, tiles.front(), tiles.front(), stream);
    ASSERT_GT(stream.size(), 5u);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), startCode);
    EXPECT_EQ((stream[4] >> 1) & 0x3F, 32) << "a VPS first";
    const auto pictures = decodeReferencePictures(stream);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front().width, 512);
    EXPECT_EQ(pictures.front().height, 512);
}

TEST_F(PhonePhoto, ThumbnailDecodesWithItsOwnConfiguration) {
    IdVector thumbnails;
    reader.referencesTo(context, grid(), "thmb", thumbnails);
    ASSERT_EQ(thumbnails.size(), 1u);
    ImageFileReaderInterface::DataVector stream;
    reader.decodableItemData(context, thumbnails.front(), thumbnails.front(), stream);
    const auto pictures = decodeReferencePictures(stream);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front().width, 320);
    EXPECT_EQ(pictures.front().height, 240);
}

// Runs every query on every item, keeping only the reader's own exception.
void queryEverything(const HevcImageFileReader& reader) {
    IdVector items;
    for (const std::string type : {"master", "grid", "hvc1", "avc1", "Exif", "mime", "iden"}) {
        IdVector more;
        reader.itemsOfType(context, type, more);
        items.insert(items.end(), more.begin(), more.end());
    }
    for (const auto item : items) {
        for (const std::string type : {"thmb", "cdsc", "auxl", "dimg"}) {
            IdVector from;
            reader.referencesTo(context, item, type, from);
        }
        ImageFileReaderInterface::DataVector data;
        failureOf([&] { reader.itemPayload(context, item, data); });
        failureOf([&] { reader.gridOf(context, item); });
        failureOf([&] { reader.decodableItemData(context, item, item, data); });
    }
}

TEST(ConformanceFiles, OpenOrFailWithTheReadersException) {
    const std::filesystem::path folder = testData + "/conformance";
    if (!std::filesystem::exists(folder)) {
        GTEST_SKIP() << folder << " is absent";
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        HevcImageFileReader reader;
        if (!failureOf([&] { reader.initialize(entry.path().string()); })) {
            queryEverything(reader);
        }
    }
}

struct ConformanceCase {
    std::string file;
    std::size_t grids;
    std::size_t master;
    std::size_t thumbnails;
    std::size_t exif;
};

TEST(ConformanceFiles, GiveTheStructureTheSuiteDescribes) {
    const ConformanceCase cases[] = {
        {"C001.heic", 0, 1, 0, 0}, {"C005.heic", 0, 1, 1, 0}, {"C007.heic", 1, 4, 0, 0},
        {"C022.heic", 1, 4, 0, 0}, {"C034.heic", 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const std::string path = testData + "/conformance/" + c.file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is absent";
        }
        SCOPED_TRACE(c.file);
        HevcImageFileReader reader;
        reader.initialize(path);
        IdVector grids, master, hvc1, exifItems;
        reader.itemsOfType(context, "grid", grids);
        reader.itemsOfType(context, "master", master);
        reader.itemsOfType(context, "hvc1", hvc1);
        reader.itemsOfType(context, "Exif", exifItems);
        EXPECT_EQ(grids.size(), c.grids);
        EXPECT_EQ(master.size(), c.master);
        EXPECT_EQ(hvc1.size() - master.size(), c.thumbnails);
        EXPECT_EQ(exifItems.size(), c.exif);
        ImageFileReaderInterface::DataVector stream;
        reader.decodableItemData(context, master.front(), master.front(), stream);
        EXPECT_EQ(decodeReferencePictures(stream).size(), 1u);
    }
}

TEST(ConformanceFiles, GridsGiveTheirTilesAndOutputSize) {
    const struct {
        std::string file;
        std::uint32_t width, height;
    } cases[] = {{"C007.heic", 2560, 1440}, {"C022.heic", 1440, 960}};
    for (const auto& c : cases) {
        const std::string path = testData + "/conformance/" + c.file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is absent";
        }
        SCOPED_TRACE(c.file);
        HevcImageFileReader reader;
        reader.initialize(path);
        IdVector grids, master;
        reader.itemsOfType(context, "grid", grids);
        reader.itemsOfType(context, "master", master);
        ASSERT_EQ(grids.size(), 1u);
        const GridLayout layout = reader.gridOf(context, grids.front());
        EXPECT_EQ(layout.rows_minus_one, 1);
        EXPECT_EQ(layout.columns_minus_one, 1);
        EXPECT_EQ(layout.output_width, c.width);
        EXPECT_EQ(layout.output_height, c.height);
        EXPECT_EQ(layout.tileItemIds, master);
    }
}

// Files from the project's HEIC writer, read back with the structure they were written with.
struct WrittenFile {
    std::string name;
    zkv::fixtures::HeicSpec spec;
};

void PrintTo(const WrittenFile& c, std::ostream* out) {
    *out << c.name;
}

zkv::fixtures::ExtraItem extraItem(zkv::fixtures::ExtraReference reference, std::uint32_t gridRows = 0,
                                   std::uint32_t gridColumns = 0) {
    zkv::fixtures::ExtraItem item;
    item.reference = reference;
    item.gridRows = gridRows;
    item.gridColumns = gridColumns;
    return item;
}

std::vector<WrittenFile> writtenFiles() {
    using namespace zkv::fixtures;
    std::vector<WrittenFile> cases;
    const auto add = [&](std::string name, const std::function<void(HeicSpec&)>& change) {
        HeicSpec spec;
        change(spec);
        cases.push_back({std::move(name), std::move(spec)});
    };
    add("grid 2x2", [](HeicSpec&) {});
    add("grid 3 columns 2 rows cut by the output", [](HeicSpec& s) {
        s.columns = 3;
        s.outputWidth = 150;
        s.outputHeight = 100;
    });
    add("grid 1x1 with thumbnail and Exif", [](HeicSpec& s) {
        s.rows = s.columns = 1;
        s.thumbnail = Size{32, 24};
        s.exif = exifItemPayload(exifBlock(6, false));
    });
    add("extra items with thmb, auxl and none", [](HeicSpec& s) {
        s.extraItems = {extraItem(ExtraReference::thmb), extraItem(ExtraReference::auxl),
                        extraItem(ExtraReference::none)};
    });
    add("auxiliary grid of its own",
        [](HeicSpec& s) { s.extraItems = {extraItem(ExtraReference::auxl, 1, 2)}; });
    add("no grid, with thumbnail", [](HeicSpec& s) {
        s.grid = false;
        s.thumbnail = Size{16, 16};
    });
    add("32-bit item ids", [](HeicSpec& s) {
        s.firstItemId = 70000;
        s.iloc.version = 2;
        s.exif = exifItemPayload(exifBlock(3, true), 4);
    });
    add("iloc v2 with 8-byte fields and three extents per item", [](HeicSpec& s) {
        s.iloc = {2, 8, 8, 8, 3};
        s.thumbnail = Size{32, 32};
    });
    add("grid in mdat with 32-bit fields", [](HeicSpec& s) {
        s.gridStorage = GridStorage::mdat;
        s.gridLargeFields = true;
        s.iloc.baseOffsetSize = 0;
    });
    return cases;
}

IdVector expectedMaster(const zkv::fixtures::HeicSpec& spec, const zkv::fixtures::HeicItemIds& ids) {
    IdVector master = spec.grid ? ids.tiles : IdVector{ids.primary};
    for (std::size_t k = 0; k < spec.extraItems.size(); ++k) {
        if (spec.extraItems[k].gridRows > 0) {
            master.insert(master.end(), ids.extraItemTiles[k].begin(), ids.extraItemTiles[k].end());
        } else if (spec.extraItems[k].reference == zkv::fixtures::ExtraReference::none) {
            master.push_back(ids.extraItems[k]);
        }
    }
    std::sort(master.begin(), master.end());
    return master;
}

// The thumbnail and every extra item linked by "thmb", ascending.
IdVector expectedThumbnails(const zkv::fixtures::HeicSpec& spec, const zkv::fixtures::HeicItemIds& ids) {
    IdVector thumbnails = ids.thumbnail != 0 ? IdVector{ids.thumbnail} : IdVector{};
    for (std::size_t k = 0; k < spec.extraItems.size(); ++k) {
        if (spec.extraItems[k].reference == zkv::fixtures::ExtraReference::thmb) {
            thumbnails.push_back(ids.extraItems[k]);
        }
    }
    std::sort(thumbnails.begin(), thumbnails.end());
    return thumbnails;
}

class WrittenFiles : public ::testing::TestWithParam<WrittenFile> {};

TEST_P(WrittenFiles, ReadBackAsWritten) {
    const auto& spec = GetParam().spec;
    const auto ids = zkv::fixtures::itemIdsOf(spec);
    HevcImageFileReader reader;
    reader.initialize(zkv::fixtures::writeHeicFile(spec, testName(GetParam().name) + ".heic"));
    EXPECT_EQ(reader.fileProperties().primaryItemId, ids.primary);

    IdVector found;
    reader.itemsOfType(context, "master", found);
    EXPECT_EQ(found, expectedMaster(spec, ids));
    reader.referencesTo(context, ids.primary, "thmb", found);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expectedThumbnails(spec, ids));
    reader.referencesTo(context, ids.primary, "cdsc", found);
    EXPECT_EQ(found, ids.exif != 0 ? IdVector{ids.exif} : IdVector{});
    if (spec.exif) {
        ImageFileReaderInterface::DataVector payload;
        reader.itemPayload(context, ids.exif, payload);
        EXPECT_EQ(payload, *spec.exif);
    }

    reader.itemsOfType(context, "grid", found);
    if (spec.grid) {
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front(), ids.primary);
        const GridLayout layout = reader.gridOf(context, ids.primary);
        EXPECT_EQ(layout.rows_minus_one + 1u, spec.rows);
        EXPECT_EQ(layout.columns_minus_one + 1u, spec.columns);
        EXPECT_EQ(layout.output_width, zkv::fixtures::outputSizeOf(spec).width);
        EXPECT_EQ(layout.output_height, zkv::fixtures::outputSizeOf(spec).height);
        EXPECT_EQ(layout.tileItemIds, ids.tiles);
    } else {
        EXPECT_TRUE(found.empty());
    }

    const std::uint32_t firstPicture = spec.grid ? ids.tiles.front() : ids.primary;
    ImageFileReaderInterface::DataVector stream;
    reader.decodableItemData(context, firstPicture, firstPicture, stream);
    EXPECT_EQ(stream,
              zkv::fixtures::annexB(zkv::fixtures::encodePicture(zkv::fixtures::tilePictureOf(spec, 0))));
    if (ids.thumbnail != 0) {
        reader.decodableItemData(context, ids.thumbnail, ids.thumbnail, stream);
        const auto pictures = decodeReferencePictures(stream);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures.front().width, static_cast<int>(spec.thumbnail->width));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenFiles, ::testing::ValuesIn(writtenFiles()), CaseName{});

// Damage the writer can make: each must end in the reader's exception at initialize or at the
// query that meets it, never in a wrong answer.
TEST(WrittenFiles, DamageEndsInTheReadersException) {
    using namespace zkv::fixtures;
    const auto fileSize = writeHeic(HeicSpec{}).size();
    const struct {
        std::string name;
        std::function<void(Damage&)> damage;
    } cases[] = {
        {"cut in half",
         [&](Damage& d) {
             d.cutAt = fileSize / 2;
         }},
        {"cut by one byte",
         [&](Damage& d) {
             d.cutAt = fileSize - 1;
         }},
        {"iinf larger than meta",
         [](Damage& d) {
             d.boxSize = BoxSizeDamage{"iinf", 0xFFFFFF};
         }},
        {"iloc smaller than its header",
         [](Damage& d) {
             d.boxSize = BoxSizeDamage{"iloc", 4};
         }},
        {"tile extent past the file",
         [](Damage& d) {
             d.extentLengthDelta = 1 << 20;
         }},
        {"tile extent starting past the file",
         [](Damage& d) {
             d.extentOffsetDelta = 1 << 20;
         }},
        {"Exif extent past the file",
         [](Damage& d) {
             d.extentItem = ItemRole::exif;
             d.extentLengthDelta = 1 << 20;
         }},
        {"grid extent past its idat",
         [](Damage& d) {
             d.extentItem = ItemRole::grid;
             d.extentLengthDelta = 64;
         }},
        {"tiles without hvcC",
         [](Damage& d) {
             d.tilesWithoutHvcC = true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeicSpec spec;
        spec.exif = exifItemPayload(exifBlock(1, true));
        c.damage(spec.damage);
        const auto ids = itemIdsOf(spec);
        HevcImageFileReader reader;
        const auto error = failureOf([&] {
            reader.initialize(writeHeicFile(spec, "damaged.heic"));
            ImageFileReaderInterface::DataVector data;
            reader.gridOf(context, ids.primary);
            reader.itemPayload(context, ids.exif, data);
            for (const auto tile : ids.tiles) {
                reader.decodableItemData(context, tile, ids.tiles.front(), data);
            }
        });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->status(), Status::MalformedFile) << error->what();
    }
}

} // namespace
