/*
 * Builds the row each state shows: header, description, button title and action name, and the
 * names of the operations setLabels performs in order. Every row starts with resetView. Processing
 * and converting share the Cancel button and cancelTask, and converting also opens the folder
 * dialog.
 */
#include "Core/View/ZKVCircleViewLableSet.h"

ZKVCircleViewLableSet ZKVCircleViewLableSet::init(ZKVCircleLabelSets set) {
    switch (set) {
    case ZKVCircleLabelSets::drop:
        return {"DROP PHOTOS HERE",
                "HEIC format only.",
                "or Select Files...",
                "openFileSelection",
                {{"resetView"}}};
    case ZKVCircleLabelSets::processing:
        return {"0%", "Processing...", "Cancel", "cancelTask", {{"resetView"}}};
    case ZKVCircleLabelSets::converting:
        return {"0%", "Converting...", "Cancel", "cancelTask", {{"resetView", "openFolderSelection"}}};
    case ZKVCircleLabelSets::finish:
        return {"DONE!",
                "Successfully converted.",
                "Ok",
                "finishBtnAction",
                {{"resetView", "prepareFinishState"}}};
    case ZKVCircleLabelSets::broken:
        return {"Oops...",
                "Your files are not HEIC.",
                "Go Back",
                "finishBtnAction",
                {{"resetView", "prepareBrokenState"}}};
    case ZKVCircleLabelSets::someBroken:
        return {"Oops...",
                "Your files are not HEIC.",
                "Continue",
                "continueBtnAction",
                {{"resetView", "prepareSomeBrokenState"}}};
    }
    // Reached only for a value outside the listed states; the row then has empty texts and neither
    // an action nor operations.
    return {};
}
