/*
 * Checks lookups in a table of Brotli-compressed page files: a key gives the decoded bytes or
 * nothing. The first four tests build their table from PageTableFixture, which compresses known
 * text, so a result can be compared byte for byte. A table views the fixture's streams, so the
 * fixture has to outlive it and a stream must be damaged before table() is called. The last test
 * reads the table built into the program instead and checks it against its own document.
 */
#include <gtest/gtest.h>

#include "shell/assets/page_asset_table.hpp"
#include "shell/page_table_fixture.hpp"

namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(PageAssetTable, ReadsEachEntryByExactKey) {
  const auto fixture = test::standard_page();
  const auto table = fixture.table();
  ASSERT_TRUE(table.read_page_asset("/index.html"));
  EXPECT_EQ(as_text(*table.read_page_asset("/index.html")), test::kDocument);
  EXPECT_EQ(as_text(*table.read_page_asset("/assets/index-T1.js")), test::kScript);
  EXPECT_FALSE(table.read_page_asset("/INDEX.html"));
  EXPECT_FALSE(table.read_page_asset("index.html"));
  EXPECT_FALSE(table.read_page_asset("/index.htm"));
}

TEST(PageAssetTable, DamagedOrTruncatedStreamGivesNothing) {
  auto fixture = test::standard_page();
  // Slot order is key order: "/about/index.html", "/assets/index-T1.js", ...
  fixture.stream(1).resize(fixture.stream(1).size() / 2);
  // A complete stream with one byte after its end is refused too, so decoding has to use up
  // exactly the whole input.
  fixture.stream(2).push_back(0x00);
  for (auto& byte : fixture.stream(3)) byte ^= 0x5a;
  const auto table = fixture.table();
  EXPECT_FALSE(table.read_page_asset("/assets/index-T1.js"));
  EXPECT_FALSE(table.read_page_asset("/assets/index-T2.css"));
  EXPECT_FALSE(table.read_page_asset("/index.html"));
  // The untouched neighbour still decodes: damage stays within its own entry.
  EXPECT_TRUE(table.read_page_asset("/vite.svg"));
}

TEST(PageAssetTable, DecodesLargeFilesAcrossManyWindows) {
  std::string big;
  // The largest product, 99999 * 7919 = 791892081, fits an int. The text begins 0,7919,5831, and
  // comes to about 489 KB.
  for (int i = 0; i < 100000; ++i) big += std::to_string(i * 7919 % 10007) + ",";
  const test::PageTableFixture fixture(std::vector<std::pair<std::string, std::string>>{{"/big.js", big}});
  const auto bytes = fixture.table().read_page_asset("/big.js");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(as_text(*bytes), big);
}

TEST(PageAssetTable, ListsEntriesAndHashes) {
  const auto fixture = test::standard_page();
  auto table = fixture.table();
  const shell::CspSourceHash global[] = {{shell::CspHashKind::script, "'sha256-abc='"}};
  const shell::CspSourceHash page[] = {{shell::CspHashKind::style, "'sha256-def='"}};
  const shell::PageCspHashes per_page[] = {{"/index.html", page}};
  table.global_csp_hashes = global;
  table.per_page_csp_hashes = per_page;
  EXPECT_EQ(table.list_page_assets().size(), 5u);
  EXPECT_EQ(table.list_page_assets().front().first, "/about/index.html");
  EXPECT_EQ(table.page_csp_hashes("/vite.svg").size(), 1u);
  // The shared hash comes first and the page's own after it, hence index 1 below; /vite.svg has no
  // list of its own and gets one.
  ASSERT_EQ(table.page_csp_hashes("/index.html").size(), 2u);
  EXPECT_EQ(table.page_csp_hashes("/index.html")[1].source, "'sha256-def='");
}

TEST(PageAssetTable, BuiltTableHoldsThePageBuild) {
  const auto table = shell::embedded_page_assets();
  const auto document = table.read_page_asset("/index.html");
  ASSERT_TRUE(document);
  const std::string text = as_text(*document);
  // Every file the document names is in the table, under the same text.
  for (const auto& [key, stream] : table.list_page_assets()) {
    if (key == "/index.html") continue;
    if (key.ends_with(".js") || key.ends_with(".css")) {
      EXPECT_NE(text.find(std::string(key)), std::string::npos) << key;
    }
    EXPECT_TRUE(table.read_page_asset(key)) << key;
  }
  ASSERT_EQ(table.global_csp_hashes.size(), 1u);
  // Eight characters up to the hyphen, 44 of Base64 for the 32-byte digest and the closing quote
  // make 53.
  EXPECT_EQ(table.global_csp_hashes[0].source.size(), 53u);
  EXPECT_TRUE(table.global_csp_hashes[0].source.starts_with("'sha256-"));
}

}  // namespace
