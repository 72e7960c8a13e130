#include "store/StoreMatch.h"

#include <algorithm>

#include "store/Sql.h"
#include "store/StoreError.h"
#include "store/StoreFile.h"
#include "text/Text.h"

namespace elark::detail {

namespace {

// Case-insensitive literal matching for EndsLike and HasLike. The value
// (argument 2) is the same for every row of one search, so its folded form is
// kept as the statement's auxiliary data.
struct LikeNeedle {
  std::u32string folded;
  std::string ascii;  // the value in lower case when it is all ASCII
  bool isAscii = false;
};

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
inline bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

template <bool kEnds>
void LikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
      sqlite3_result_int(ctx, 0);
      return;
    }
    const auto* needle = static_cast<const LikeNeedle*>(sqlite3_get_auxdata(ctx, 1));
    LikeNeedle local;
    if (!needle) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
      const std::string_view value(v ? v : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[1])));
      FoldText(value, local.folded);
      local.isAscii = IsAscii(value);
      if (local.isAscii)
        for (char c : value) local.ascii += AsciiLower(c);
      needle = &local;
      sqlite3_set_auxdata(ctx, 1, new LikeNeedle(local), [](void* p) { delete static_cast<LikeNeedle*>(p); });
    }
    const auto* h = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view text(h ? h : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    // Plain ASCII on both sides (the common case) is compared without decoding; any
    // other letter may fold onto an ASCII one, so such a field takes the full way.
    if (needle->isAscii && IsAscii(text)) {
      const std::string_view n = needle->ascii;
      auto equalAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < n.size(); ++k)
          if (AsciiLower(text[at + k]) != n[k]) return false;
        return true;
      };
      bool match = false;
      if (n.size() <= text.size()) {
        if (kEnds) {
          match = equalAt(text.size() - n.size());
        } else {
          for (std::size_t at = 0; at + n.size() <= text.size() && !match; ++at) match = equalAt(at);
        }
      }
      sqlite3_result_int(ctx, match ? 1 : 0);
      return;
    }
    std::u32string hay;
    FoldText(text, hay);
    bool match = kEnds ? hay.ends_with(needle->folded) : hay.find(needle->folded) != std::u32string::npos;
    sqlite3_result_int(ctx, match ? 1 : 0);
  } catch (...) {
    sqlite3_result_error_nomem(ctx);
  }
}

}  // namespace

int ParseOperator(std::string_view op) {
  if (op == "=") return kEquals;
  if (EqualsNoCase(op, "EndsLike")) return kEndsLike;
  if (EqualsNoCase(op, "HasLike")) return kHasLike;
  throw StoreError("Unknown search operator " + Quoted(op) + "; the store knows =, EndsLike and HasLike.");
}

std::string TestSql(std::size_t column, int op, const char* parameter) {
  const std::string name = ColumnName(column);
  switch (op) {
    case kEquals:
      return name + " = " + parameter;
    case kEndsLike:
      return "elark_endslike(" + name + ", " + parameter + ")";
    default:
      return "elark_haslike(" + name + ", " + parameter + ")";
  }
}

void RegisterMatchFunctions(sqlite3* db) {
  sqlite3_create_function_v2(db, "elark_endslike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             &LikeFunction<true>, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "elark_haslike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             &LikeFunction<false>, nullptr, nullptr, nullptr);
}

}  // namespace elark::detail
