#pragma once

#include "quorvel_core/types/kind_tables.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <vector>

namespace quorvel::types {

// The built-in ("seed") node types, as a JSON array of 92 type documents in
// catalog order: the same shape as a workspace bundle's `types` array, so
// callers can handle both alike. Every call builds new documents; nothing is
// shared between calls, so callers may change what they receive. The
// "action" and "data-source" types offer the plugin kinds and fields too.
boost::json::array seedTypes(const PluginKinds& plugins = {});

// Whether a card of the type shows rendered content in its body.
bool rendersContent(const NodeType& type);
// Whether the type's cards are sized freely (they keep their stored height).
bool isFreeGeometry(const NodeType& type);

// One builder per seed type. Each returns a new type document; wrap it in a
// NodeType to read it.

// Database schema.
boost::json::object dbFieldTypeDef();
boost::json::object dbIndexTypeDef();
boost::json::object dbTableTypeDef();

// API graph: api-method, api-group, api-step, api-case.
std::vector<boost::json::object> apiGraphTypes();

// Values and data.
boost::json::object valueNodeType();
boost::json::object valueCardType();
boost::json::object resultType();
boost::json::object operatorType();
boost::json::object jsonParseType();
boost::json::object jsonPathType();
boost::json::object filterListType();
boost::json::object sortListType();
boost::json::object lengthType();
boost::json::object aggregateType();
boost::json::object indexByType();
boost::json::object entriesType();
boost::json::object mapSelectType();
boost::json::object predicateType();
boost::json::object objectBuildType();
boost::json::object jsonStringifyType();
boost::json::object templateType();
boost::json::object docBlockType();
boost::json::object manuscriptType();
boost::json::object docStyleType();
boost::json::object textType();
boost::json::object configType();
boost::json::object dueType();
boost::json::object ifValueType();
boost::json::object moneyType();
boost::json::object moneySumType();
boost::json::object structType();
boost::json::object listBuildType();
boost::json::object collectType();
boost::json::object dataTableType();

// SQL.
boost::json::object sqlSelectType();
boost::json::object sqlWhereType();
boost::json::object sqlJoinType();
boost::json::object sqlInsertType();
boost::json::object sqlUpdateType();
boost::json::object sqlDeleteType();
boost::json::object sqlQueryType();
boost::json::object watchType();

// Execution flow.
boost::json::object execStartType();
boost::json::object branchType();
boost::json::object sequenceType();
boost::json::object whileType();
boost::json::object forEachType();
boost::json::object loopItemType();
boost::json::object loopIndexType();
boost::json::object flowBreakType();
boost::json::object flowContinueType();

// Functions and interface components.
boost::json::object fnInputType();
boost::json::object fnOutputType();
boost::json::object fnCallType();
boost::json::object uiInstanceType();
boost::json::object uiRepeatType();
boost::json::object layoutCodeType();

// Content.
boost::json::object imageType();
boost::json::object timelineType();
boost::json::object attachmentType();
boost::json::object dyxCodeType();
boost::json::object secretType();
boost::json::object markdownType();
boost::json::object uiSketchType();
boost::json::object uiThemeType();
boost::json::object uiStringsType();

// Integration.
boost::json::object dataSourceType(const PluginKinds& plugins = {});
boost::json::object actionType(const PluginKinds& plugins = {});
boost::json::object jobType();
boost::json::object projectType();
boost::json::object claudeAskType();
boost::json::object trackerType();
boost::json::object dbSchemaType();
boost::json::object l10nDictType();
boost::json::object systemNodeType();
boost::json::object apiSpecType();
boost::json::object codeTextType();

}  // namespace quorvel::types
