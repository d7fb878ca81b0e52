-- The piping price database as it ships: the take-off aggregation reads the pipe class names
-- (the tabs of its option window and the names on pipe labour lines) from the notes of the
-- settings row "kanzai".
CREATE TABLE exconf (conf VARCHAR(20) PRIMARY KEY, notes TEXT);
INSERT INTO exconf (conf, notes) VALUES ('kanzai',
  '[GROUP_NAME1]=鋼管' || char(13, 10) ||
  '[GROUP_NAME2]=ステンレス鋼管' || char(13, 10) ||
  '[GROUP_NAME3]=銅管' || char(13, 10) ||
  '[GROUP_NAME4]=塩ビ管' || char(13, 10) ||
  '[GROUP_NAME5]=耐火二層管' || char(13, 10) ||
  '[GROUP_NAME6]=鋳鉄管' || char(13, 10) ||
  '[GROUP_NAME7]=ポリエチレン管' || char(13, 10) ||
  '[GROUP_NAME8]=被覆銅管' || char(13, 10) ||
  '[GROUP_NAME9]=ライニング鋼管' || char(13, 10) ||
  '[GROUP_NAME10]=その他' || char(13, 10));
