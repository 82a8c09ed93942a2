/*
 * Exposes the string list to scripts, binding members directly where their signature fits and
 * through lambdas where it needs adapting.
 */
#include "core/services/BetterList.h"

#include "engine/lua/ClassBuilder.h"

template <>
void BetterList<std::string>::Bind(engine::lua::ClassBuilder<BetterList<std::string>>& c) {
    using List = BetterList<std::string>;
    c.Constructor<>();
    c.Field("buffer", &List::buffer);
    c.Field("size", &List::size);
    // Indexes start at 0 and are checked against the array's length, not size: with 3 elements in
    // an array of 32, index 10 reads a leftover slot and 32 raises std::out_of_range.
    c.Indexer([](const List& l, int i) { return l[i]; }, [](List& l, int i, const std::string& v) { l[i] = v; });
    c.Method("Reserve", &List::Reserve);
    c.Method("Clear", &List::Clear);
    c.Method("Release", &List::Release);
    c.Method("Add", [](List& l, const std::string& item) { l.Add(item); });
    c.Method("AddRange", &List::AddRange);
    c.Method("Insert", [](List& l, int index, const std::string& item) { l.Insert(index, item); });
    // Both overloads share one script name and differ in argument count, three here and four
    // below.
    c.Method("InsertRange", engine::lua::Overload<void(int, const std::vector<std::string>&, int)>(&List::InsertRange));
    c.Method("InsertRange",
             engine::lua::Overload<void(int, int, const std::vector<std::string>&, int)>(&List::InsertRange));
    c.Method("Contains", &List::Contains);
    c.Method("IndexOf", &List::IndexOf);
    c.Method("Remove", &List::Remove);
    c.Method("RemoveAt", &List::RemoveAt);
    c.Method("Pop", &List::Pop);
    c.Method("ToArray", &List::ToArray);
    c.Method("Sort", [](List& l, const std::function<int(std::string, std::string)>& comparer) {
        // Checked up front, so an empty comparer fails even on lists too short to compare
        // anything.
        if (!comparer) throw std::invalid_argument("Sort needs a comparer function");
        l.Sort([&comparer](const std::string& a, const std::string& b) { return comparer(a, b); });
    });
    c.Method("Trim", &List::Trim);
}
