#include "gif_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace pictures {

namespace {

struct ColourCount {
    std::array<std::uint8_t, 3> rgb;
    std::uint32_t count;
};

struct Box {
    std::size_t begin;
    std::size_t end;
};

int widest_channel(const std::vector<ColourCount>& colours, const Box& box, int* range)
{
    int lo[3] = {255, 255, 255};
    int hi[3] = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int ch = 0; ch < 3; ++ch) {
            lo[ch] = std::min<int>(lo[ch], colours[i].rgb[ch]);
            hi[ch] = std::max<int>(hi[ch], colours[i].rgb[ch]);
        }
    int best = 0;
    for (int ch = 1; ch < 3; ++ch)
        if (hi[ch] - lo[ch] > hi[best] - lo[best])
            best = ch;
    *range = hi[best] - lo[best];
    return best;
}

std::uint64_t box_weight(const std::vector<ColourCount>& colours, const Box& box)
{
    std::uint64_t n = 0;
    for (std::size_t i = box.begin; i < box.end; ++i)
        n += colours[i].count;
    return n;
}

// Median cut: keep splitting the box whose spread matters most at the
// weighted median of its widest channel.
std::vector<std::array<std::uint8_t, 3>> median_cut(std::vector<ColourCount> colours, std::size_t max_colours)
{
    std::vector<std::array<std::uint8_t, 3>> palette;
    if (colours.size() <= max_colours) {
        for (const auto& c : colours)
            palette.push_back(c.rgb);
        return palette;
    }
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < max_colours) {
        std::size_t pick = boxes.size();
        double best_score = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            int range = 0;
            widest_channel(colours, boxes[b], &range);
            const double score = static_cast<double>(range) * static_cast<double>(box_weight(colours, boxes[b]));
            if (score > best_score) {
                best_score = score;
                pick = b;
            }
        }
        if (pick == boxes.size())
            break;
        const Box box = boxes[pick];
        int range = 0;
        const int ch = widest_channel(colours, box, &range);
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [ch](const ColourCount& a, const ColourCount& b) {
                      if (a.rgb[ch] != b.rgb[ch])
                          return a.rgb[ch] < b.rgb[ch];
                      return a.rgb < b.rgb;
                  });
        const std::uint64_t half = box_weight(colours, box) / 2;
        std::uint64_t seen = 0;
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            seen += colours[i].count;
            split = i + 1;
            if (seen >= half)
                break;
        }
        boxes[pick] = {box.begin, split};
        boxes.push_back({split, box.end});
    }
    for (const Box& box : boxes) {
        double sum[3] = {0, 0, 0};
        double n = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += static_cast<double>(colours[i].rgb[ch]) * colours[i].count;
            n += colours[i].count;
        }
        std::array<std::uint8_t, 3> c{};
        for (int ch = 0; ch < 3; ++ch)
            c[ch] = static_cast<std::uint8_t>(std::clamp(sum[ch] / n + 0.5, 0.0, 255.0));
        palette.push_back(c);
    }
    return palette;
}

std::uint32_t pack(const std::array<std::uint8_t, 3>& c)
{
    return (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
}

class BitWriter {
public:
    void put(unsigned code, int width)
    {
        acc_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_ & 0xff));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    std::vector<std::uint8_t> finish()
    {
        if (bits_ > 0)
            out_.push_back(static_cast<std::uint8_t>(acc_ & 0xff));
        acc_ = 0;
        bits_ = 0;
        return std::move(out_);
    }

private:
    std::uint32_t acc_ = 0;
    int bits_ = 0;
    std::vector<std::uint8_t> out_;
};

void put16(std::vector<std::uint8_t>& out, int v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

} // namespace

IndexedImage index_surface(const Surface& s, int alpha_threshold)
{
    s->flush();
    IndexedImage img;
    img.width = s->get_width();
    img.height = s->get_height();
    const int stride = s->get_stride();
    const unsigned char* data = s->get_data();

    // Colour of every pixel that stays, un-premultiplied; kTransparent marks the rest.
    constexpr std::uint32_t kTransparent = 0xffffffffu;
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(img.width) * img.height, kTransparent);
    std::map<std::uint32_t, std::uint32_t> histogram;
    bool any_transparent = false;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
            const int a = static_cast<int>(px >> 24);
            if (a < alpha_threshold) {
                any_transparent = true;
                continue;
            }
            std::array<std::uint8_t, 3> c{};
            for (int ch = 0; ch < 3; ++ch) {
                const int premul = static_cast<int>((px >> (16 - 8 * ch)) & 0xff);
                c[ch] = static_cast<std::uint8_t>(std::min(255, (premul * 255 + a / 2) / a));
            }
            const std::uint32_t key = pack(c);
            colours[static_cast<std::size_t>(y) * img.width + x] = key;
            ++histogram[key];
        }

    std::vector<ColourCount> counted;
    for (const auto& [key, n] : histogram)
        counted.push_back({{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                            static_cast<std::uint8_t>(key)},
                           n});
    const std::size_t room = any_transparent ? 255 : 256;
    auto palette = median_cut(counted, room);

    if (any_transparent) {
        // Index 0 is the transparent one; a mid grey is the least jarring
        // if some viewer ignores transparency.
        img.transparent = 0;
        img.palette.push_back({128, 128, 128});
    }
    const std::size_t offset = img.palette.size();
    img.palette.insert(img.palette.end(), palette.begin(), palette.end());

    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    for (const auto& [key, n] : histogram) {
        (void)n;
        const int r = static_cast<int>((key >> 16) & 0xff);
        const int g = static_cast<int>((key >> 8) & 0xff);
        const int b = static_cast<int>(key & 0xff);
        std::size_t best = offset;
        int best_d = 1 << 30;
        for (std::size_t i = offset; i < img.palette.size(); ++i) {
            const int dr = r - img.palette[i][0];
            const int dg = g - img.palette[i][1];
            const int db = b - img.palette[i][2];
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < best_d) {
                best_d = d;
                best = i;
            }
        }
        nearest[key] = static_cast<std::uint8_t>(best);
    }
    img.pixels.resize(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        img.pixels[i] = colours[i] == kTransparent ? std::uint8_t{0} : nearest[colours[i]];
    return img;
}

std::vector<std::uint8_t> lzw_compress(const std::vector<std::uint8_t>& indices, int min_code_size)
{
    const unsigned clear = 1u << min_code_size;
    const unsigned end_of_information = clear + 1;
    BitWriter bits;
    std::unordered_map<std::uint32_t, unsigned> table;
    unsigned next_code = clear + 2;
    int width = min_code_size + 1;

    bits.put(clear, width);
    if (indices.empty()) {
        bits.put(end_of_information, width);
        return bits.finish();
    }
    unsigned prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint8_t k = indices[i];
        const std::uint32_t key = (prefix << 8) | k;
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        bits.put(prefix, width);
        table.emplace(key, next_code++);
        // The decoder adds its entries one code later than we do, so it
        // widens when our counter has gone one past the power of two.
        if (next_code > (1u << width) && width < 12)
            ++width;
        if (next_code == 4096) {
            bits.put(clear, width);
            table.clear();
            next_code = clear + 2;
            width = min_code_size + 1;
        }
        prefix = k;
    }
    bits.put(prefix, width);
    // The decoder adds one more entry on reading that last code.
    if (next_code != clear + 2 && next_code + 1 > (1u << width) && width < 12)
        ++width;
    bits.put(end_of_information, width);
    return bits.finish();
}

std::vector<std::uint8_t> encode_gif(const IndexedImage& image)
{
    if (image.palette.empty() || image.palette.size() > 256)
        throw std::runtime_error("GIF palette must hold 1..256 colours");
    int size_bits = 0; // table holds 2^(size_bits + 1) entries
    while ((std::size_t{2} << size_bits) < image.palette.size())
        ++size_bits;
    const std::size_t table_size = std::size_t{2} << size_bits;

    std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    put16(out, image.width);
    put16(out, image.height);
    out.push_back(static_cast<std::uint8_t>(0x80 | (7 << 4) | size_bits));
    out.push_back(static_cast<std::uint8_t>(image.transparent >= 0 ? image.transparent : 0));
    out.push_back(0);
    for (std::size_t i = 0; i < table_size; ++i) {
        const auto c = i < image.palette.size() ? image.palette[i] : std::array<std::uint8_t, 3>{0, 0, 0};
        out.insert(out.end(), c.begin(), c.end());
    }

    if (image.transparent >= 0) {
        out.insert(out.end(), {0x21, 0xf9, 0x04, 0x01, 0x00, 0x00});
        out.push_back(static_cast<std::uint8_t>(image.transparent));
        out.push_back(0x00);
    }

    out.push_back(0x2c);
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width);
    put16(out, image.height);
    out.push_back(0x00);

    const int min_code_size = std::max(2, size_bits + 1);
    out.push_back(static_cast<std::uint8_t>(min_code_size));
    const auto packed = lzw_compress(image.pixels, min_code_size);
    for (std::size_t pos = 0; pos < packed.size(); pos += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - pos);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(pos),
                   packed.begin() + static_cast<std::ptrdiff_t>(pos + n));
    }
    out.push_back(0x00);
    out.push_back(0x3b);
    return out;
}

void save_gif(const Surface& s, const std::string& path)
{
    const auto bytes = encode_gif(index_surface(s));
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

} // namespace pictures
