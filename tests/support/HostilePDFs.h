#pragma once

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

// PDF files as a hostile server may send them, written here byte by byte: small files whose
// reading or drawing costs what the file's size does not show.
namespace HostilePDFs {

// A PDF of `objects` (numbered from 1, the first the catalog) with its cross-reference table.
inline std::string document(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline std::string stream(const std::string& data, const std::string& dictionary = "")
{
    return "<<" + dictionary + "/Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

inline std::string deflated(const std::string& data)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(size);
    return out;
}

// One 300-point page showing one picture that declares `side` x `side` pixels and holds a few
// bytes: some 650 bytes of file.
inline std::string hugePicture(int side = 30000)
{
    const std::string size = std::to_string(side);
    return document({
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 300]/Resources<</XObject<</Im0 5 0 R>>>>/Contents 4 0 R>>",
        stream("q 300 0 0 300 0 0 cm /Im0 Do Q"),
        stream(deflated(std::string(64, '\xff')), "/Type/XObject/Subtype/Image/Width " + size + "/Height " + size +
                                                      "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/FlateDecode"),
    });
}

// `pages` 300-point pages whose contents each draw a form `times` times, which draws another 100
// times, which draws 1,000 lines: `times` x 100,000 drawing operations a page in some 20 KB of file.
inline std::string slowPages(int pages, int times)
{
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines +=
            std::to_string(i % 300) + " " + std::to_string(i % 7) + " m " + std::to_string(i * 3 % 300) + " 290 l S\n";
    std::string contents, forms, kids;
    for (int i = 0; i < times; ++i)
        contents += "/A Do ";
    for (int i = 0; i < 100; ++i)
        forms += "/B Do ";
    const std::string form = "/Type/XObject/Subtype/Form/BBox[0 0 300 300]";
    std::vector<std::string> objects = {
        "", // the page list, once its pages are numbered
        stream(contents),
        stream(forms, form + "/Resources<</XObject<</B 5 0 R>>>>"),
        stream(lines, form),
    };
    for (int i = 0; i < pages; ++i) {
        kids += std::to_string(objects.size() + 2) + " 0 R ";
        objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 300]/Resources<</XObject<</A 4 0 R>>>>"
                          "/Contents 3 0 R>>");
    }
    objects[0] = "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + ">>";
    objects.insert(objects.begin(), "<</Type/Catalog/Pages 2 0 R>>");
    return document(objects);
}

// One such page: ten million drawing operations by default.
inline std::string manyOperations(int times = 100)
{
    return slowPages(1, times);
}

} // namespace HostilePDFs
