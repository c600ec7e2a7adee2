/*
 * Checks load_text() against files that the tests write themselves: plain .tex, encoded .txb and
 * one named by the -text option. Both tests build tables with write_text_table(), then compare the
 * loaded strings or the fatal error. Files stay in place between the steps of a test, so the order
 * of the steps decides which one is found.
 */
#include "fixtures.h"

#include "datagen/format/texts.h"
#include "main/data/text.h"

using namespace datagen;

namespace {

Bytes sample_texts() {
    return write_text_table("# a comment\n0 Ok\n1 two\\nlines\\tand \\\\n\n145 ignored\n620 last\n");
}

std::vector<std::string> loaded_texts() {
    load_text();
    return {Text_string.begin(), Text_string.end()};
}

TEST(Texts, LoadAlikeFromEveryForm) {
    const Bytes encoded = encode_text(sample_texts());
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 3), (Bytes{0x66, 0x6F, '\n'}));
    write_file("korvane.txb", encoded);
    const auto texts = loaded_texts();
    EXPECT_EQ(texts[0], "Ok");
    EXPECT_EQ(texts[1], "two\nlines\tand \\n");
    EXPECT_EQ(texts[2], "");
    // The file's own string 145 gives way to a fixed text.
    EXPECT_EQ(texts[145], "Sidewinder &\nThrustmaster FCS &\nWingman Extreme");
    EXPECT_EQ(texts[620], "last");

    Bytes with_returns;
    // Line ends become \r\n, and below a 622nd line is added whose unsupported \q must not matter.
    for (uint8_t byte : sample_texts())
        with_returns.text(byte == '\n' ? "\r" : "").u8(byte);
    write_file("korvane.txb", encode_text(write_text_table("0 encoded")));
    write_file("korvane.tex", with_returns.text("surplus \\q\n"));
    EXPECT_EQ(loaded_texts(), texts);

    write_file("own.tex", write_text_table("0 own"));
    set_options({"-text", "own.tex"});
    EXPECT_EQ(loaded_texts()[0], "own");
    // A missing own file falls back to korvane.txb, although korvane.tex is there too.
    set_options({"-text", "absent.tex"});
    EXPECT_EQ(loaded_texts()[0], "encoded");
}

TEST(Texts, AMissingShortOrMisspeltFileIsFatal) {
    EXPECT_EQ(fatal_error_of(load_text), "Cannot open file KORVANE.TEX or KORVANE.TXB");
    Bytes unfinished = sample_texts();
    // Without its newline the last line does not count, which leaves 620 strings.
    unfinished.pop_back();
    write_file("korvane.tex", unfinished);
    EXPECT_EQ(fatal_error_of(load_text), "Not enough strings in text file - expecting 621, found 620");
    write_file("korvane.tex", write_text_table("4 a \\q"));
    EXPECT_EQ(fatal_error_of(load_text), "Unsupported key sequence <\\q> on line 5 of file <korvane.tex>");
    write_file("korvane.tex", write_text_table("620 at the end \\"));
    EXPECT_TRUE(contains(fatal_error_of(load_text), "on line 621"));
}

} // namespace
