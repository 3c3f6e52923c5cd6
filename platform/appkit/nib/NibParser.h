// Reads the text of an interface file. The format, line by line (indent with spaces; a line
// indented deeper than an object line belongs to that object; "#" starts a comment line):
//
//     owner ZKVThumbsViewController          the class of the file's owner (id "owner")
//     NSView root                            an object: its class, then an optional id
//         frame = 0 0 450 600                a property: four numbers are a rectangle,
//         hidden = false                     two a size, one a number; true/false; "text"
//         NSButton convertBtn                an object inside a view is its subview (back to front)
//             cell: ZKVButtonCell            an object under a key is an archive value of its parent
//                 bezelStyle = 11
//     outlet owner.colView = colView         sets the outlet colView of owner to colView
//     action convertBtn = owner.convertBtnAction   target and action of a control or menu item
//
// Strings take \" \\ and \n escapes. Ids are letters, digits and "_".
#pragma once

#include "platform/appkit/nib/NibDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace zkv {

class NibParser final {
public:
    NibParser() = delete;

    // None, with `error` naming the line and what is wrong, when the text does not parse.
    static std::optional<NibDocument> parse(std::string_view text, std::string& error);
};

} // namespace zkv
