// Writes a workspace that shows every built-in type as a card with sample
// values, the source of docs/gallery.png (scripts/gallery.sh draws it).
//
//   bench_gallery_workspace OUT.json
//
// One card per seed type in catalog order, named after its type. Values
// come from each field's default, else a made-up value of the field's kind;
// the content types get values that show what their body draws (text,
// markdown, code, a table, a masked secret). A slot of a type that names its
// child types holds one child card. The cards are laid out once to learn
// their sizes, then placed in columns, each card under the shortest column,
// so that none covers another. The output depends on nothing but the
// catalog.
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bj = boost::json;

namespace {

// Card records and the column step share this width, so columns start every 280 + 28 = 308 units
// and neighbours keep the gap between them.
constexpr double kCardWidth = 280;
// Content cards keep the height they are given.
constexpr double kContentHeight = 170;
// The last column starts at 7 * 308 = 2156 and ends at 2436, which is the full width of the sheet.
constexpr std::size_t kColumns = 8;
constexpr double kGap = 28;

// Values that show what a card of the type draws, over the made-up ones.
const std::map<std::string, std::string, std::less<>> kShowcaseValues = {
    {"text", R"json({"text": "Обычный текст переносится по словам и обрезается многоточием, когда не помещается в карточку. Эта фраза нарочно длинная, чтобы показать обрезку внизу карточки и многоточие в конце последней строки. А эта строка уже не помещается и видна только до многоточия, как и всё, что идёт за ней следом."})json"},
    {"markdown", R"json({"text": "# Заголовок\nТекст с *курсивом*, **жирным** и `кодом`.\n\n- первый пункт\n- второй пункт\n\n```\nmake -j2\n```"})json"},
    {"code-text", R"json({"path": "src/main.cpp", "lang": "cpp", "text": "#include <cstdio>\n\nint main() {\n    std::puts(\"привет\");\n    return 0;\n}"})json"},
    {"dyx-code", R"json({"lang": "python", "text": "for user in users:\n    print(user.name)"})json"},
    {"layout-code", R"json({"frame": "main", "name": "MainView", "text": "Column {\n  Text(\"Заказы\")\n  Table(orders)\n}"})json"},
    {"secret", R"json({"name": "payment-api-key", "scope": "e2e", "cipher": "v1.STORED-CIPHER-TEXT", "hint": "в хранилище команды", "plain": "STORED-PLAIN-VALUE", "format": "text"})json"},
    {"access", R"json({"host": "db.example.org", "login": "admin", "password": "STORED-PASSWORD", "email": "ops@example.org"})json"},
    {"data-table", R"json({"name": "Клиенты", "value": [{"id": 1, "name": "Анна", "city": "Казань"}, {"id": 2, "name": "Борис", "city": "Омск"}, {"id": 3, "name": "Вера", "city": "Тверь"}]})json"},
    {"image", R"json({"src": "assets/logo.png"})json"},
    {"attachment", R"json({"name": "отчёт.pdf", "src": "files/report.pdf", "mime": "application/pdf", "size": 20480})json"},
    {"ui-sketch", R"json({"kind": "button", "text": "Сохранить", "items": "да, нет", "checked": true})json"},
    {"timeline", R"json({"start": "2026-01-01", "end": "2026-03-31", "events": [{"at": "2026-02-01", "name": "релиз"}]})json"},
    {"sql-select", R"json({"table": "users", "columns": "id, name", "where": "active = 1", "orderBy": "name", "value": "SELECT id, name FROM users WHERE active = 1 ORDER BY name"})json"},
    {"sql-query", R"json({"name": "Заказы клиента", "query": "SELECT * FROM orders WHERE user_id = :user AND total > :min", "p1": "42", "p2": "100"})json"},
    {"function", R"json({"ret": "int", "name": "total", "body": "return a + b;"})json"},
    {"task", R"json({"number": 12, "title": "Перенести заказы", "description": "Сначала orders, потом users", "status": "doing"})json"},
    {"contact", R"json({"name": "Анна Смирнова", "phone": "+7 900 000-00-00", "email": "anna@example.org", "note": "Отвечает за склад"})json"},
};

// Made-up values of string fields by their id; other string fields show "пример".
const std::map<std::string, std::string, std::less<>> kStringSamples = {
    {"name", "Пример"}, {"path", "data/orders.csv"}, {"url", "https://example.org"}, {"email", "anna@example.org"},
    {"phone", "+7 900 000-00-00"}, {"host", "db.example.org"}, {"login", "admin"}, {"lang", "cpp"},
    {"table", "orders"}, {"columns", "id, total"}, {"dtype", "bigint"}, {"ext", "cpp"}, {"key", "id"},
};

// Only an absent or null default, an empty string and an empty array give way to a made-up value.
// A default of false or 0 counts as usable and is shown as it is.
bool hasUsableDefault(const bj::value* value) {
    if (value == nullptr || value->is_null()) return false;
    if (value->is_string()) return !value->get_string().empty();
    if (value->is_array()) return !value->get_array().empty();
    return true;
}

// The first source that applies wins: the default, the first option, a value for the kind, then a
// sample by field id. A field {"id": "phone"} with nothing else counts as a string and gets the
// phone number from kStringSamples.
bj::value madeUpValue(const bj::object& field) {
    if (const bj::value* fallback = field.if_contains("defaultValue"); hasUsableDefault(fallback)) return *fallback;
    // Options come before the kind, so that a field with a fixed set of choices shows one of them
    // and not a value made up for its kind.
    if (const bj::value* options = field.if_contains("options"); options && options->is_array() &&
                                                                 !options->get_array().empty()) {
        return options->get_array().front();
    }
    const bj::value* kindValue = field.if_contains("kind");
    const std::string kind = kindValue && kindValue->is_string() ? std::string(kindValue->get_string()) : "string";
    if (kind == "text") return "первая строка\nвторая строка";
    if (kind == "int") return 42;
    if (kind == "double" || kind == "number") return 2.5;
    if (kind == "bool") return true;
    if (kind == "array") return bj::array{"a", "b", "c"};
    if (kind == "object") return bj::object{{"ключ", "значение"}};
    if (kind == "color") return "#2aa8ff";
    if (kind == "icon") return "★";
    // String fields and fields of a kind not listed above end here. The id is read with at() and
    // as_string(), which throw when it is missing or not a string.
    const std::string id(field.at("id").as_string());
    const auto sample = kStringSamples.find(id);
    return bj::string(sample == kStringSamples.end() ? "пример" : sample->second);
}

// A missing member and one that is not a string both give an empty string, so callers can compare
// the result with a literal without checking first.
std::string textOf(const bj::object& object, const char* key) {
    const bj::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

// Only a JSON true counts. A missing member and an explicit false look the same here, so a caller
// that must tell them apart has to read the member itself.
bool isFlag(const bj::object& object, const char* key) {
    const bj::value* value = object.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// Builds the card records from the type documents it owns. card() makes one record, values() fills
// its fields and children() calls card() again for the slots. Positions are left at zero, because
// they depend on heights known only after a layout.
class Gallery {
public:
    explicit Gallery(bj::array types) : types_(std::move(types)) {
        // The index is filled from types_ after the move, so the pointers refer to the array the
        // object keeps. If two types share an id, the later one is found.
        for (const bj::value& type : types_) byId_[textOf(type.as_object(), "id")] = &type.as_object();
    }

    bj::array cards() const {
        bj::array cards;
        for (const bj::value& type : types_) cards.push_back(card(type.as_object(), true));
        return cards;
    }

private:
    // withChildren stops the recursion after one level. Without it, a type whose slot takes its
    // own type, directly or through another, would nest without end.
    bj::object card(const bj::object& type, bool withChildren) const {
        const std::string id = textOf(type, "id");
        bj::object record{{"namespace", "gallery"}, {"id", "card-" + id}, {"type", "typed"}, {"typeId", id},
                          {"name", textOf(type, "name") + " · " + id}, {"x", 0}, {"y", 0},
                          {"width", kCardWidth}};
        // Only an explicit false fixes the height here. A type that doesn't mention autoHeight
        // gets no height from this check, which is why isFlag, false in both cases, can't be used.
        const bj::value* autoHeight = type.if_contains("autoHeight");
        if (autoHeight && autoHeight->is_bool() && !autoHeight->get_bool()) record["height"] = kContentHeight;
        if (isFlag(type, "freeGeometry")) record["height"] = kContentHeight;
        record["values"] = values(type);
        if (withChildren) record["children"] = children(type, id);
        return record;
    }

    // Made-up values go in first and the showcase values over them, so a showcase replaces the
    // members it names and the other fields keep their made-up ones.
    static bj::object values(const bj::object& type) {
        bj::object values;
        for (const bj::value& entry : type.at("fields").as_array()) {
            const bj::object& field = entry.as_object();
            const std::string kind = textOf(field, "kind");
            // Slots are filled by children() and labels take no value. A field without a kind
            // passes this test and is treated as a string by madeUpValue.
            if (isFlag(field, "panel") || kind == "subnodes" || kind == "label") continue;
            values[textOf(field, "id")] = madeUpValue(field);
        }
        const auto showcase = kShowcaseValues.find(textOf(type, "id"));
        if (showcase == kShowcaseValues.end()) return values;
        const bj::value showcaseValues = quorvel::json::parseJson(showcase->second);
        for (const auto& [key, value] : showcaseValues.as_object()) values[key] = value;
        return values;
    }

    // One child card in each slot that names the types it takes.
    bj::array children(const bj::object& type, const std::string& parentId) const {
        // Slots that name no types, or whose first named type isn't in the catalog, stay empty.
        // Only the first named type is shown, however many the slot takes.
        bj::array children;
        for (const bj::value& entry : type.at("fields").as_array()) {
            const bj::object& field = entry.as_object();
            const bj::value* childTypes = field.if_contains("childTypeIds");
            // The order of the tests matters: as_array() throws on anything but an array, so it is
            // reached only for a slot that has the member.
            if (textOf(field, "kind") != "subnodes" || !childTypes || childTypes->as_array().empty()) continue;
            const auto childType = byId_.find(std::string(childTypes->as_array().front().as_string()));
            if (childType == byId_.end()) continue;
            bj::object child = card(*childType->second, false);
            // card() gave the child the id that the top-level card of its type already has. Parent
            // and slot make it distinct: slot "tags" of type "record" gives "card-record-tags".
            child["id"] = "card-" + parentId + "-" + textOf(field, "id");
            child["name"] = textOf(*childType->second, "name");
            // Ties the child to the slot it was made for.
            child["fieldId"] = field.at("id");
            children.push_back(std::move(child));
        }
        return children;
    }

    bj::array types_;
    // Points into types_, so that array must not be changed once the constructor has filled this
    // map.
    std::map<std::string, const bj::object*, std::less<>> byId_;
};

// Puts every card under the shortest column, in order, by its laid-out size.
void placeInColumns(bj::array& cards) {
    // The scene gets a copy of the cards, since the loop below writes the positions into the
    // originals.
    bj::object bundle{{"version", 1}, {"types", bj::array{}}, {"tree", cards}, {"edges", bj::array{}}};
    const quorvel::picture::LaidOutScene laidOut(std::move(bundle));
    // The braces set every column to zero, which the first search for the shortest one relies on.
    std::array<double, kColumns> bottoms{};
    for (bj::value& entry : cards) {
        bj::object& card = entry.as_object();
        // The key is the namespace and id that card() wrote, so a change to either there must be
        // repeated here.
        const auto node = laidOut.scene().findByKey("gallery::" + std::string(card.at("id").as_string()));
        // min_element returns the first of equal columns, so ties go to the left. After a first
        // card 170 high, column 0 ends at 170 + 28 = 198 and the second card goes to column 1, at
        // x 308 and y 0.
        const std::size_t column =
            static_cast<std::size_t>(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
        card["x"] = static_cast<double>(column) * (kCardWidth + kGap);
        card["y"] = bottoms[column];
        bottoms[column] += node->height + kGap;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bench_gallery_workspace OUT.json\n";
        return 2;
    }
    // The records hold copies of the catalog's values, so they outlive this temporary Gallery.
    bj::array cards = Gallery(quorvel::types::seedTypes()).cards();
    placeInColumns(cards);
    // Placement has to come first, because the cards are moved into the bundle here.
    const bj::object bundle{{"version", 1},     {"title", "Все встроенные типы"}, {"types", bj::array{}},
                            {"layers", bj::array{}}, {"tree", std::move(cards)},  {"edges", bj::array{}}};
    std::ofstream out(argv[1]);
    out << quorvel::json::toPrettyJson(bundle) << '\n';
    // A path that could not be opened also shows up here, since writing to such a stream leaves it
    // failed.
    if (!out) {
        std::cerr << "bench_gallery_workspace: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
