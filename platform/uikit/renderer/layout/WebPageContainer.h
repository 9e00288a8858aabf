#pragma once

#include "UIGeometry.h"

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
class UIImage;

// What a laid-out web page asks of its surroundings, on Pango and Cairo: fonts and text (measured
// and drawn from the same Pango layouts, a bounded number kept), pictures (a page's address
// resolves relative sources; local ones and style sheets are read at once through `readResource`,
// remote pictures asked for through `requestPicture` and, once `pictureFetched` brings them,
// decoded here and the page laid out again; each held at no more than the size it is drawn at,
// within the page's budget of pixels), backgrounds, borders, list markers, clipping, link taps and
// the page's title. A text size past PageLimits is drawn at the limit. The container reads no file
// itself: whoever makes it decides what an address may reach.
class WebPageContainer final : public litehtml::document_container {
public:
    explicit WebPageContainer(std::string baseURL);
    ~WebPageContainer();
    WebPageContainer(const WebPageContainer&) = delete;
    WebPageContainer& operator=(const WebPageContainer&) = delete;

    // The page's address joined with `url` ("a.png", "/b.png", "//host/c.png", "http://...").
    std::string resolve(const std::string& url, const std::string& base = "") const;

    void setViewportSize(CGSize size) { m_viewport = size; }
    const std::string& caption() const { return m_caption; }
    const std::string& clickedURL() const { return m_clickedURL; }
    // Forgets the clips of a drawing that was stopped.
    void clearClips() { m_clips.clear(); }
    void clearClickedURL() { m_clickedURL.clear(); }
    // Runs when a remote picture arrived: the page must be laid out again.
    std::function<void()> onImageLoaded;
    // The bytes of a local address (a file or the bundle's), read at once; nullopt when it may not
    // be read or is missing.
    std::function<std::optional<std::string>(const std::string& url)> readResource;
    // Asks for a remote (http or https) picture; its bytes come later to pictureFetched.
    std::function<void(const std::string& url)> requestPicture;
    void pictureFetched(const std::string& url, const std::string& bytes);
    // The picture at `url` is drawn `size` pixels large (once laid out): it is held no larger.
    void pictureDrawnAt(const std::string& url, litehtml::size size);
    // The pixels of the pictures the page holds.
    size_t picturePixels() const { return m_picturePixels; }

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override;

private:
    struct Font;
    struct Picture {
        std::shared_ptr<UIImage> held; // null while loading, after a failure, or past the budget
        CGSize size{};                 // its own size in points, which the page is laid out with
    };
    struct Clip {
        litehtml::position box;
        litehtml::border_radiuses radius;
    };

    void applyClips(cairo_t* cr) const;
    std::shared_ptr<UIImage> image(const std::string& url) const;
    PangoLayout* layout(Font& font, const std::string& text);
    void keepPicture(const std::string& url, std::shared_ptr<UIImage> picture);
    // Holds `picture` at no more than `pixels` pixels (counted in the page's budget).
    void holdPicture(Picture& picture, std::shared_ptr<UIImage> image, double pixels);
    // The bytes of a local address through readResource; empty when there are none.
    std::string readLocal(const std::string& url) const;

    std::string m_baseURL;
    std::string m_caption;
    std::string m_clickedURL;
    CGSize m_viewport{};
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::vector<Clip> m_clips;
    size_t m_layouts = 0; // kept in the fonts
    // Pictures by resolved address, and the pixels each is drawn at once laid out.
    std::map<std::string, Picture> m_images;
    std::map<std::string, double> m_drawnPixels;
    size_t m_picturePixels = 0;
};
